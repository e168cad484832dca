#include "drivers/minimum_phase.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

#include "types/portable_maths.h"

namespace tarrowby {

namespace {
constexpr double pi = std::numbers::pi;
// The grid the integral is evaluated on: at least 96 points an octave.
constexpr double finest_step = std::numbers::ln2 / 96;
// The end slopes are those of the last third of an octave at each end.
constexpr double end_span = std::numbers::ln2 / 3;

using complex = std::complex<double>;

// a b, written out: the runtime libraries' complex products take other paths where a part is infinite or NaN.
complex product_of(complex a, complex b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// The twiddle factors of a transform of n points, e^(-2 pi i k / n) for k < n / 2, of the portable sine
// and cosine: the runtime libraries' sine and cosine differ in the last bit, and a derived phase is to be
// the same on every platform. Worked out once for the three transforms.
std::vector<complex> twiddles_of(std::size_t n)
{
    std::vector<complex> twiddles(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) {
        double angle = 2 * pi * static_cast<double>(k) / static_cast<double>(n);
        twiddles[k] = {portable_cos(angle), -portable_sin(angle)};
    }
    return twiddles;
}

// The discrete Fourier transform of a power-of-two number of values, in place, by radix 2 without the
// inverse's division; the inverse takes the twiddles' conjugates.
void fourier_transform(std::vector<complex>& x, const std::vector<complex>& twiddles, bool inverse)
{
    std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (std::size_t length = 2; length <= n; length *= 2) {
        std::size_t half = length / 2, stride = n / length;
        for (std::size_t start = 0; start < n; start += length)
            for (std::size_t k = 0; k < half; ++k) {
                complex twiddle = twiddles[k * stride];
                if (inverse)
                    twiddle = {twiddle.real(), -twiddle.imag()};
                complex even = x[start + k], odd = product_of(x[start + k + half], twiddle);
                x[start + k] = even + odd;
                x[start + k + half] = even - odd;
            }
    }
}

// ln coth(v / 2) for v > 0, the kernel of the relation.
double kernel(double v) { return portable_log1p(2 / portable_expm1(v)); }

// The integral of the kernel from a to b > a > 0, by three-point Gauss-Legendre.
double kernel_integral(double a, double b)
{
    static const double nodes[] = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static const double weights[] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    double middle = (a + b) / 2, half = (b - a) / 2, sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += weights[k] * kernel(middle + half * nodes[k]);
    return sum * half;
}

// G(k h) = the integral of the kernel from 0 to k h, for k = 0 .. count - 1.
std::vector<double> kernel_primitive(double h, std::size_t count)
{
    std::vector<double> g(count);
    if (count > 1) {
        // From 0 to h the kernel is -ln(v / 2) and a smooth rest.
        auto rest = [](double v) { return kernel(v) + portable_log(v / 2); };
        double smooth = (5 * rest(h * (1 - 0.7745966692414834) / 2) + 8 * rest(h / 2) +
                         5 * rest(h * (1 + 0.7745966692414834) / 2)) /
                        18 * h;
        g[1] = h * (1 - portable_log(h / 2)) + smooth;
    }
    for (std::size_t k = 2; k < count; ++k)
        g[k] = g[k - 1] + kernel_integral(static_cast<double>(k - 1) * h, static_cast<double>(k) * h);
    return g;
}

// The least-squares slope of the points within end_span of one end.
double end_slope(const std::vector<double>& u, const std::vector<double>& a, bool low_end)
{
    std::size_t n = u.size();
    std::vector<std::size_t> picked;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t i = low_end ? k : n - 1 - k;
        if (picked.size() >= 2 && std::abs(u[i] - (low_end ? u[0] : u[n - 1])) > end_span)
            break;
        picked.push_back(i);
    }
    double mean_u = 0, mean_a = 0;
    for (std::size_t i : picked)
        mean_u += u[i] / static_cast<double>(picked.size()), mean_a += a[i] / static_cast<double>(picked.size());
    double covariance = 0, variance = 0;
    for (std::size_t i : picked) {
        covariance += (u[i] - mean_u) * (a[i] - mean_a);
        variance += (u[i] - mean_u) * (u[i] - mean_u);
    }
    return covariance / variance;
}

double linear_at(const std::vector<double>& x, const std::vector<double>& y, double at)
{
    auto above = std::upper_bound(x.begin(), x.end(), at);
    if (above == x.begin())
        return y.front();
    if (above == x.end())
        return y.back();
    std::size_t b = static_cast<std::size_t>(above - x.begin()), a = b - 1;
    return y[a] + (at - x[a]) / (x[b] - x[a]) * (y[b] - y[a]);
}
}

std::vector<double> minimum_phase(const std::vector<double>& log_hz, const std::vector<double>& log_magnitude)
{
    double first = log_hz.front(), span = log_hz.back() - first;
    // The grid follows the range, not the file's points: a file of absurd range gets a coarser grid
    // rather than an endless one, and one of many points no larger a grid than one of few.
    std::size_t m = static_cast<std::size_t>(std::clamp(std::ceil(span / finest_step) + 1, 2.0, double(1 << 17)));
    double h = span / static_cast<double>(m - 1);
    std::vector<double> grid(m), slope(m - 1);
    for (std::size_t i = 0; i < m; ++i)
        grid[i] = linear_at(log_hz, log_magnitude, first + static_cast<double>(i) * h);
    for (std::size_t i = 0; i + 1 < m; ++i)
        slope[i] = (grid[i + 1] - grid[i]) / h;
    std::vector<double> g = kernel_primitive(h, m);
    auto primitive = [&g](long k) { return k < 0 ? -g[static_cast<std::size_t>(-k)] : g[static_cast<std::size_t>(k)]; };

    // The sum over the grid's cells of slope_i x (G(u_i+1 - u_j) - G(u_i - u_j)) for every j is a
    // convolution of the slopes with w(n) = G((1 - n) h) - G(-n h), done by FFT.
    std::size_t size = 1;
    while (size < 2 * m)
        size *= 2;
    std::vector<complex> a(size), w(size);
    for (std::size_t i = 0; i + 1 < m; ++i)
        a[i] = slope[i];
    long reach = static_cast<long>(m);
    for (long n = -(reach - 2); n <= reach - 1; ++n)
        w[static_cast<std::size_t>((n + static_cast<long>(size)) % static_cast<long>(size))] =
            primitive(1 - n) - primitive(-n);
    std::vector<complex> twiddles = twiddles_of(size);
    fourier_transform(a, twiddles, false);
    fourier_transform(w, twiddles, false);
    std::vector<complex> sums(size);
    for (std::size_t k = 0; k < size; ++k)
        sums[k] = product_of(a[k], w[k]);
    fourier_transform(sums, twiddles, true);

    // Past the ends the slope stays as it ends; the kernel's integral from d to infinity is pi^2 / 4 - G(d).
    double low = end_slope(log_hz, log_magnitude, true), high = end_slope(log_hz, log_magnitude, false);
    std::vector<double> phase_on_grid(m), grid_u(m);
    for (std::size_t j = 0; j < m; ++j) {
        double inside = sums[j].real() / static_cast<double>(size);
        double beyond = low * (pi * pi / 4 - g[j]) + high * (pi * pi / 4 - g[m - 1 - j]);
        phase_on_grid[j] = (inside + beyond) / pi;
        grid_u[j] = first + static_cast<double>(j) * h;
    }
    std::vector<double> phase;
    for (double u : log_hz)
        phase.push_back(linear_at(grid_u, phase_on_grid, u));
    return phase;
}

}  // namespace tarrowby
