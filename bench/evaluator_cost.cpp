// What the evaluator costs: the fourth-order three-way (design 8, 350 Hz,
// 6, 8 and 4 ohms, the largest network) with four driver files made here from
// driver models (a response for each driver and the woofer's impedance).
// Times, each the median of several runs in this process:
//   - one solve of its network at one frequency, and the grid's 241 solves
//     (the floor of a response per point: what its solves alone cost);
//   - one whole response (design_response: curves, edges, peaks, the load),
//     against that floor and against the floor of the 766 solves it makes;
//   - 1,000 and 10,000 trials of 5 % parts on one thread and on every core.
// Not part of the test suite: `cmake --build BUILD --target evaluator_benchmark`.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "analysis/evaluator.h"
#include "analysis/response.h"
#include "design/designs.h"
#include "drivers/measured.h"
#include "types/printed.h"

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

void run()
{
    const Design& design = *find_design('8');
    DesignValues values = compute_design(design, std::vector<float>{350, 6, 8, 4});
    Model tweeter{900, 0.7, 90, 5.6, 0.04e-3}, midrange{120, 0.5, 88, 6.4, 0.3e-3}, woofer{35, 0.4, 87, 3.4, 1.1e-3};
    DriverFiles files;
    files.sound[DriverRole::tweeter] = curve(response_text(tweeter), Measure::sound_pressure);
    files.sound[DriverRole::midrange] = curve(response_text(midrange), Measure::sound_pressure);
    files.sound[DriverRole::woofer] = curve(response_text(woofer), Measure::sound_pressure);
    files.impedance[DriverRole::woofer] = curve(impedance_text(woofer), Measure::impedance);

    Evaluator evaluator(design_network(design, values, Including::everything, files));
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
    double response_ms = median_ms(41, [&] { design_response(design, values, std::nullopt, files); });
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("design 8 350 6 8 4 with four driver files, %zu grid points, %u cores\n\n", grid.size(), cores);
    std::printf("%-44s %10.4f ms\n", "one solve", solve_us / 1000);
    std::printf("%-44s %10.3f ms\n", "the grid's solves (floor)", grid_ms);
    // A response solves the network 766 times: at the 241 points of the grid and 525 times in the searches for
    // the edges, the peaks, the sum's deviation and the lowest load between grid points.
    std::printf("%-44s %10.3f ms  %5.1f x the floor, %4.2f x that of 766 solves\n", "one response", response_ms,
                response_ms / grid_ms, response_ms / (grid_ms * 766 / static_cast<double>(grid.size())));
    for (int trials : {1000, 10000}) {
        auto bands = [&](unsigned threads) {
            return median_ms(trials == 1000 ? 7 : 3, [&] {
                design_response(design, values, std::nullopt, files, {{}, Tolerance{5, trials, 1, threads}});
            });
        };
        double one = bands(1), all = bands(0);
        std::printf("%-44s %10.1f ms\n", printed("%d trials, one thread", trials).c_str(), one);
        std::printf("%-44s %10.1f ms  %5.1f x faster, %4.2f x an even split\n",
                    printed("%d trials, %u threads", trials, cores).c_str(), all, one / all, all / (one / cores));
    }
}
}

}  // namespace tarrowby

int main() { tarrowby::run(); }
