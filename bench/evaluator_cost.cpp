// What the evaluator costs: the fourth-order three-way (design 8, the largest
// network) with four driver files, in two sets: made here from driver models
// (a response for each driver and the woofer's impedance, at 350 Hz, 6, 8 and
// 4 ohms) and the four of doc/examples (the tweeter's and the woofer's
// response and impedance, the midrange playing flat, at 500 Hz and 8 ohms).
// Times, each the median of several runs in this process:
//   - one solve of its network at one frequency, and the grid's 241 solves;
//   - the floor of a solve: the same matrix, stamped beforehand, solved by a
//     plain dense LU with partial pivoting, written out here;
//   - one whole response (design_response: curves, edges, peaks, the load)
//     against that floor times the solves it makes, counted as it runs;
//   - 1,000 and 10,000 trials of 5 % parts on one thread and on every
//     processor the process may use.
// Run it on one core (`taskset -c 0`) to compare with the page. Not part of
// the test suite: `cmake --build BUILD --target evaluator_benchmark`.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/evaluator.h"
#include "analysis/processors.h"
#include "analysis/response.h"
#include "analysis/tolerance.h"
#include "design/designs.h"
#include "drivers/measured.h"
#include "drivers/measurement.h"
#include "types/printed.h"

// The solves the network's solver makes, counted by a wrapper that the
// linker puts in place of NodalSolver::solve for the library's calls of it
// (--wrap): what a response costs at its floor depends on how many it makes.
namespace {
long solve_count = 0;
}

extern "C" const std::vector<std::complex<double>>&
__real__ZN8tarrowby11NodalSolver5solveEPKd(tarrowby::NodalSolver* solver, const double* scales);
extern "C" const std::vector<std::complex<double>>&
__wrap__ZN8tarrowby11NodalSolver5solveEPKd(tarrowby::NodalSolver* solver, const double* scales)
{
    ++solve_count;
    return __real__ZN8tarrowby11NodalSolver5solveEPKd(solver, scales);
}

namespace tarrowby {

namespace {
// The median wall time of `runs` calls, in milliseconds.
double median_ms(int runs, const std::function<void()>& call)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        call();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Model {
    double fs;
    double qts;
    double level_db;
    double re;
    double le_h;
};

// 400 points from 10 Hz to 40 kHz of a driver's response, a second-order high-pass at its resonance.
std::string response_text(const Model& m)
{
    std::string text = "Freq(Hz) SPL(dB) Phase(deg)\n";
    for (int i = 0; i < 400; ++i) {
        double f = 10 * std::pow(4000.0, i / 399.0), x = f / m.fs;
        std::complex<double> s(0, x), h = s * s / (s * s + s / m.qts + 1.0);
        text += printed("%.4f %.4f %.4f\n", f, m.level_db + 20 * std::log10(std::abs(h)),
                        std::arg(h) * 180 / std::numbers::pi);
    }
    return text;
}

// Its impedance: Re and Le in series with the motional resonance, Res || Lces || Cmes (Qms 4).
std::string impedance_text(const Model& m)
{
    std::string text = "Freq(Hz) Impedance(ohms) Phase(deg)\n";
    const double qms = 4, qes = m.qts * qms / (qms - m.qts), two_pi = 2 * std::numbers::pi;
    double res = m.re * qms / qes, lces = m.re / (two_pi * m.fs * qes), cmes = qes / (two_pi * m.fs * m.re);
    for (int i = 0; i < 400; ++i) {
        double f = 10 * std::pow(4000.0, i / 399.0), w = two_pi * f;
        std::complex<double> y(1 / res, w * cmes - 1 / (w * lces));
        std::complex<double> z = m.re + std::complex<double>(0, w * m.le_h) + 1.0 / y;
        text += printed("%.4f %.4f %.4f\n", f, std::abs(z), std::arg(z) * 180 / std::numbers::pi);
    }
    return text;
}

std::shared_ptr<const MeasuredCurve> curve(const std::string& text, Measure kind)
{
    return std::make_shared<const MeasuredCurve>(parse_measurement(text, "model", kind));
}

std::shared_ptr<const MeasuredCurve> example(const char* name, Measure kind)
{
    return std::make_shared<const MeasuredCurve>(
        read_measurement(std::string(TARROWBY_SOURCE_DIR "/doc/examples/") + name, kind));
}

// Every element's admittance at each frequency, as the solver works them out.
std::vector<std::vector<complex>> admittances_at(const Network& network, const std::vector<double>& grid)
{
    std::vector<std::vector<complex>> all;
    for (double hz : grid) {
        std::vector<complex> y;
        double omega = 2 * std::numbers::pi * hz;
        for (const Element& e : network.elements)
            switch (e.kind) {
            case ElementKind::resistor: y.push_back(1 / e.value); break;
            case ElementKind::inductor: y.push_back(1.0 / complex(0, omega * e.value)); break;
            case ElementKind::capacitor: y.push_back(complex(0, omega * e.value)); break;
            case ElementKind::measured: y.push_back(1.0 / e.impedance->at(hz)); break;
            }
        all.push_back(std::move(y));
    }
    return all;
}

// The network's nodal matrix and its currents from the source at one frequency, stamped from its elements'
// admittances, real and imaginary parts apart.
struct Stamped {
    std::vector<double> re, im, b_re, b_im;
};

std::vector<Stamped> stamped_at(const Network& network, const std::vector<std::vector<complex>>& admittances)
{
    std::size_t n = static_cast<std::size_t>(network.nodes - 2);
    std::vector<Stamped> all;
    for (const std::vector<complex>& y : admittances) {
        Stamped m{std::vector<double>(n * n), std::vector<double>(n * n), std::vector<double>(n),
                  std::vector<double>(n)};
        auto add = [&](std::size_t at, complex v, double sign) {
            m.re[at] += sign * v.real();
            m.im[at] += sign * v.imag();
        };
        for (std::size_t e = 0; e < y.size(); ++e) {
            int p = network.elements[e].a - 2, q = network.elements[e].b - 2;
            std::size_t i = static_cast<std::size_t>(p), j = static_cast<std::size_t>(q);
            if (p >= 0)
                add(i * n + i, y[e], 1);
            if (q >= 0)
                add(j * n + j, y[e], 1);
            if (p >= 0 && q >= 0) {
                add(i * n + j, y[e], -1);
                add(j * n + i, y[e], -1);
            }
            if (p >= 0 && q == -1)
                m.b_re[i] += y[e].real(), m.b_im[i] += y[e].imag();
            if (q >= 0 && p == -1)
                m.b_re[j] += y[e].real(), m.b_im[j] += y[e].imag();
        }
        all.push_back(std::move(m));
    }
    return all;
}

// The floor of one solve: a copy of the stamped matrix solved by Gaussian
// elimination with partial pivoting and back substitution, with nothing
// else: no stamping, no checks of the pivots, no sizes of rounding, each
// pivot's inverse once and the complex arithmetic written out (no library
// call, no care for infinities).
class FloorSolver {
public:
    explicit FloorSolver(std::size_t n) : n_(n), re_(n * n), im_(n * n), b_re_(n), b_im_(n), x_re_(n), x_im_(n) {}
    complex solve(const Stamped& m)
    {
        const std::size_t n = n_;
        std::copy(m.re.begin(), m.re.end(), re_.begin());
        std::copy(m.im.begin(), m.im.end(), im_.begin());
        std::copy(m.b_re.begin(), m.b_re.end(), b_re_.begin());
        std::copy(m.b_im.begin(), m.b_im.end(), b_im_.begin());
        for (std::size_t c = 0; c < n; ++c) {
            std::size_t pivot = c;
            double largest = re_[c * n + c] * re_[c * n + c] + im_[c * n + c] * im_[c * n + c];
            for (std::size_t r = c + 1; r < n; ++r) {
                double size = re_[r * n + c] * re_[r * n + c] + im_[r * n + c] * im_[r * n + c];
                if (size > largest)
                    pivot = r, largest = size;
            }
            if (pivot != c) {
                for (std::size_t k = 0; k < n; ++k) {
                    std::swap(re_[pivot * n + k], re_[c * n + k]);
                    std::swap(im_[pivot * n + k], im_[c * n + k]);
                }
                std::swap(b_re_[pivot], b_re_[c]);
                std::swap(b_im_[pivot], b_im_[c]);
            }
            double inv_re = re_[c * n + c] / largest, inv_im = -im_[c * n + c] / largest;
            for (std::size_t r = c + 1; r < n; ++r) {
                double a = re_[r * n + c], b = im_[r * n + c];
                double f_re = a * inv_re - b * inv_im, f_im = a * inv_im + b * inv_re;
                for (std::size_t k = c + 1; k < n; ++k) {
                    re_[r * n + k] -= f_re * re_[c * n + k] - f_im * im_[c * n + k];
                    im_[r * n + k] -= f_re * im_[c * n + k] + f_im * re_[c * n + k];
                }
                b_re_[r] -= f_re * b_re_[c] - f_im * b_im_[c];
                b_im_[r] -= f_re * b_im_[c] + f_im * b_re_[c];
            }
        }
        for (std::size_t r = n; r-- > 0;) {
            double s_re = b_re_[r], s_im = b_im_[r];
            for (std::size_t k = r + 1; k < n; ++k) {
                s_re -= re_[r * n + k] * x_re_[k] - im_[r * n + k] * x_im_[k];
                s_im -= re_[r * n + k] * x_im_[k] + im_[r * n + k] * x_re_[k];
            }
            double d_re = re_[r * n + r], d_im = im_[r * n + r], size = d_re * d_re + d_im * d_im;
            x_re_[r] = (s_re * d_re + s_im * d_im) / size;
            x_im_[r] = (s_im * d_re - s_re * d_im) / size;
        }
        return {x_re_[0], x_im_[0]};
    }

private:
    std::size_t n_;
    std::vector<double> re_, im_, b_re_, b_im_, x_re_, x_im_;
};

void measure(const char* title, const Design& design, const DesignValues& values, const DriverFiles& files)
{
    Evaluator evaluator(design_network(design, values, Including::everything, files));
    const Network& network = evaluator.network().circuit;
    std::vector<double> grid = response_frequencies();
    const int solves = 100000;
    evaluator.set_frequency(1000);
    double solve_us = median_ms(5,
                                [&] {
                                    for (int i = 0; i < solves; ++i)
                                        evaluator.solve();
                                }) *
                      1000 / solves;
    double grid_ms = median_ms(101, [&] { evaluator.evaluate_grid(grid); });
    std::vector<Stamped> matrices = stamped_at(network, admittances_at(network, grid));
    FloorSolver floor(static_cast<std::size_t>(network.nodes - 2));
    complex kept = 0;
    double floor_us = median_ms(101,
                                [&] {
                                    for (const Stamped& m : matrices)
                                        kept += floor.solve(m);
                                }) *
                      1000 / static_cast<double>(grid.size());
    solve_count = 0;
    design_response(design, values, std::nullopt, files);
    long response_solves = solve_count;
    double response_ms = median_ms(41, [&] { design_response(design, values, std::nullopt, files); });
    double floor_ms = floor_us * static_cast<double>(response_solves) / 1000;
    std::printf("%s\n", title);
    std::printf("design %c, %d unknowns, %zu grid points%s\n\n", design.key, network.nodes - 2, grid.size(),
                std::isfinite(kept.real()) ? "" : " (the floor's solution is not finite)");
    std::printf("%-44s %10.3f us\n", "one solve", solve_us);
    std::printf("%-44s %10.3f us\n", "one solve's floor (a plain LU)", floor_us);
    std::printf("%-44s %10.3f ms  %5.2f x the floor\n", "the grid's solves", grid_ms,
                grid_ms / (floor_us * static_cast<double>(grid.size()) / 1000));
    std::printf("%-44s %10.3f ms  %5.2f x the floor of its %ld solves (%.3f ms)\n", "one response", response_ms,
                response_ms / floor_ms, response_solves, floor_ms);
}

void trials(const Design& design, const DesignValues& values, const DriverFiles& files)
{
    unsigned processors = usable_processors();
    for (int trials : {1000, 10000}) {
        auto bands = [&](unsigned threads) {
            return median_ms(trials == 1000 ? 7 : 3, [&] {
                design_response(design, values, std::nullopt, files, {{}, Tolerance{5, trials, 1, threads}});
            });
        };
        double one = bands(1), all = bands(0);
        std::printf("%-44s %10.1f ms\n", printed("%d trials, one thread", trials).c_str(), one);
        std::printf("%-44s %10.1f ms  %5.1f x faster, %4.2f x an even split\n",
                    printed("%d trials, %u processor%s", trials, processors, processors == 1 ? "" : "s").c_str(), all,
                    one / all, all / (one / processors));
    }
}

void run()
{
    const Design& design = *find_design('8');
    DesignValues values = compute_design(design, std::vector<float>{350, 6, 8, 4});
    Model tweeter{900, 0.7, 90, 5.6, 0.04e-3}, midrange{120, 0.5, 88, 6.4, 0.3e-3}, woofer{35, 0.4, 87, 3.4, 1.1e-3};
    DriverFiles models;
    models.sound[DriverRole::tweeter] = curve(response_text(tweeter), Measure::sound_pressure);
    models.sound[DriverRole::midrange] = curve(response_text(midrange), Measure::sound_pressure);
    models.sound[DriverRole::woofer] = curve(response_text(woofer), Measure::sound_pressure);
    models.impedance[DriverRole::woofer] = curve(impedance_text(woofer), Measure::impedance);
    measure("four files from driver models: 8 350 6 8 4", design, values, models);

    DriverFiles examples;
    examples.sound[DriverRole::tweeter] = example("tweeter.frd", Measure::sound_pressure);
    examples.impedance[DriverRole::tweeter] = example("tweeter.zma", Measure::impedance);
    examples.sound[DriverRole::woofer] = example("woofer.frd", Measure::sound_pressure);
    examples.impedance[DriverRole::woofer] = example("woofer.zma", Measure::impedance);
    std::printf("\n");
    DesignValues example_values = compute_design(design, std::vector<float>{500, 8, 8, 8});
    measure("the four files of doc/examples: 8 500 8 8 8", design, example_values, examples);
    double reading_ms = median_ms(21, [&] {
        for (const char* name : {"tweeter.frd", "woofer.frd"})
            example(name, Measure::sound_pressure);
        for (const char* name : {"tweeter.zma", "woofer.zma"})
            example(name, Measure::impedance);
    });
    std::printf("%-44s %10.3f ms\n\n", "reading the four files", reading_ms);
    trials(design, values, models);
}
}

}  // namespace tarrowby

int main() { tarrowby::run(); }
