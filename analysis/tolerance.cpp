/*
 * Runs a Monte Carlo over a network's part values and reduces it to a 5th and a 95th percentile
 * per curve and frequency. The random factors are drawn once, before the threads start, and then
 * only read. Each thread takes a contiguous share of the frequencies, solves the trials there and
 * writes its percentiles into bands shared by the threads, at the indices of its own share.
 * Failures are kept until the threads have been joined, then rethrown to the caller.
 */
#include "analysis/tolerance.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <random>
#include <span>
#include <system_error>
#include <thread>

#include "analysis/evaluator.h"
#include "analysis/processors.h"

namespace tarrowby {

std::vector<double> part_factors(const Tolerance& tolerance, std::size_t parts)
{
    std::mt19937_64 engine(tolerance.seed);
    std::vector<double> factors(static_cast<std::size_t>(tolerance.trials) * parts);
    for (double& factor : factors) {
        // The shift leaves 53 bits, as many as a double holds exactly, so u stays below 1. At 5
        // percent, u = 0 gives a factor of 0.95 and u = 0.75 gives 1.025.
        double u = static_cast<double>(engine() >> 11) * 0x1.0p-53;
        factor = 1 + tolerance.percent / 100 * (2 * u - 1);
    }
    return factors;
}

// Needs at least one value, since size() - 1 is unsigned. For {4, 1, 3, 2} at 0.5 the position is
// 1.5: low is 2, high is 3, and the result 2.5.
double percentile(std::vector<double>& values, double fraction)
{
    double position = static_cast<double>(values.size() - 1) * fraction;
    auto below = static_cast<std::ptrdiff_t>(std::floor(position));
    std::nth_element(values.begin(), values.begin() + below, values.end());
    double low = values[static_cast<std::size_t>(below)];
    if (below + 1 >= static_cast<std::ptrdiff_t>(values.size()))
        return low;
    // nth_element leaves nothing smaller than low after it, so the least of that tail is the next
    // order statistic, without a full sort.
    double high = *std::min_element(values.begin() + below + 1, values.end());
    return low + (position - static_cast<double>(below)) * (high - low);
}

namespace {
// The frequencies [first, last) of the grid: every trial at each, one frequency after another.
struct Share {
    std::size_t first;
    std::size_t last;
};

void bands_over(const DesignNetwork& network, const std::vector<double>& hz, const Tolerance& tolerance,
                Measure measure, const std::vector<double>& factors, Share share, std::vector<Band>& bands,
                bool tells_progress)
{
    Evaluator evaluator(network);
    std::size_t trials = static_cast<std::size_t>(tolerance.trials), parts = evaluator.parts();
    std::size_t drivers = evaluator.drivers();
    std::vector<std::vector<double>> samples(bands.size(), std::vector<double>(trials));
    for (std::size_t i = share.first; i < share.last; ++i) {
        evaluator.set_frequency(hz[i]);
        for (std::size_t trial = 0; trial < trials; ++trial) {
            // A trial keeps its factors at every frequency, so it stands for one built network.
            // With 3 parts, trial 2 reads factors 6 to 8.
            evaluator.set_part_factors(std::span(factors).subspan(trial * parts, parts));
            evaluator.solve();
            if (measure == Measure::impedance) {
                samples[0][trial] = portable_abs(evaluator.load());
                continue;
            }
            for (std::size_t d = 0; d < drivers; ++d)
                samples[d][trial] = decibels(evaluator.sound(d));
            samples[drivers][trial] = decibels(evaluator.sum());
        }
        for (std::size_t c = 0; c < bands.size(); ++c) {
            // The reordering does no harm: the next frequency overwrites every sample.
            bands[c].p5[i] = percentile(samples[c], 0.05);
            bands[c].p95[i] = percentile(samples[c], 0.95);
        }
        // The shares are alike, so this thread's is the fraction of all.
        if (tells_progress && tolerance.progress)
            tolerance.progress(static_cast<double>(i + 1 - share.first) /
                               static_cast<double>(share.last - share.first));
    }
}

unsigned thread_count(const Tolerance& tolerance, std::size_t frequencies)
{
    unsigned threads = tolerance.threads ? tolerance.threads : usable_processors();
    // The inner max keeps an empty grid from making the count 0, by which the shares are divided.
    return static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(frequencies, 1)));
}
}

std::vector<Band> tolerance_bands(const DesignNetwork& network, const std::vector<double>& hz,
                                  const Tolerance& tolerance, Measure measure)
{
    std::vector<double> factors = part_factors(tolerance, network.part_elements.size());
    std::size_t curves = measure == Measure::impedance ? 1 : network.drivers.size() + 1;
    // Sized in full here, so that threads write separate elements without a lock.
    std::vector<Band> bands(curves, Band{{}, std::vector<double>(hz.size()), std::vector<double>(hz.size())});
    unsigned threads = thread_count(tolerance, hz.size());
    std::vector<std::exception_ptr> failures(threads);
    std::vector<std::thread> workers;
    auto work = [&](unsigned t) {
        try {
            // Neighbouring shares meet without gap or overlap: 10 frequencies on 4 threads split
            // at 0, 2, 5, 7 and 10.
            bands_over(network, hz, tolerance, measure, factors,
                       Share{hz.size() * t / threads, hz.size() * (t + 1) / threads}, bands, t == 0);
        } catch (...) {
            // An exception leaving a thread's function would end the program.
            failures[t] = std::current_exception();
        }
    };
    // The first share on this thread; each other on one of its own, or here too where no thread can be started
    // (a build without threads, as the web page's).
    for (unsigned t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(work, t);
        } catch (const std::system_error&) {
            work(t);
        }
    }
    work(0);
    for (std::thread& worker : workers)
        worker.join();
    // The first share's failure, as one thread would have met it first.
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return bands;
}

}  // namespace tarrowby
