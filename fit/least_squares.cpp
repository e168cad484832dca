/*
 * Recasts a fit within bounds as an unbounded least-squares problem and gives it to Eigen's
 * Levenberg-Marquardt. least_squares_fit turns each start factor into an unbounded u; for each u
 * tried, Terms turns it back into factors, asks FitError for terms or derivatives, and rescales
 * the derivatives to u. FitError works through one PlayedSounds that remembers its frequency and
 * last solution, so a frequency must be set before solve, and solve must run before the
 * sensitivities or the load are read.
 */
#include "fit/least_squares.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <Eigen/Core>
#include <unsupported/Eigen/NonLinearOptimization>

#include "types/portable_maths.h"

namespace tarrowby {

namespace {
// dB per unit of the natural logarithm of a magnitude.
const double db_per_neper = 20 / std::numbers::ln10;

// tanh and atanh from the portable exponential and logarithm: the same digits in every build.
double portable_tanh(double u)
{
    // tanh(u) = (exp(2u) - 1) / (exp(2u) + 1), with e = exp(2u) - 1. A large u makes e infinite
    // and e / (e + 2) NaN, hence the 1; a very negative u gives e = -1 and so -1.
    double e = portable_expm1(2 * u);
    return std::isinf(e) ? 1 : e / (e + 2);
}
double portable_atanh(double x) { return 0.5 * portable_log1p(2 * x / (1 - x)); }

// Each factor as exp(middle + half tanh(u)) on its bounds' logarithms: any u keeps it within them.
struct LogBounds {
    // For bounds of 0.1 and 10, middle is 0 and half is ln 10, about 2.303. Both bounds must be
    // above 0 for the logarithms, and must differ, as unbounded_of divides by half.
    double middle, half;
    explicit LogBounds(FactorBounds bounds)
        : middle((portable_log(bounds.lowest) + portable_log(bounds.highest)) / 2),
          half((portable_log(bounds.highest) - portable_log(bounds.lowest)) / 2)
    {
        // Bounds of 1/10 and 10 are symmetric: a start of 1 is then u = 0 exactly, from which
        // the method takes its first step at its own scale (from a u of 1e-16 it would be 1e-14).
        if (std::abs(middle) < 1e-12)
            middle = 0;
    }
    double factor_of(double u) const { return portable_exp(middle + half * portable_tanh(u)); }
    double unbounded_of(double factor) const
    {
        // A start on a bound would need an infinite u. The clamp stops it at 3.8 either way: with
        // bounds 0.1 and 10, a start of 10 begins at about 9.98, where the slope is small but not
        // 0.
        return portable_atanh(std::clamp((portable_log(factor) - middle) / half, -0.999, 0.999));
    }
};

// The error as Eigen's Levenberg-Marquardt asks for it: the terms and their
// Jacobian in the unbounded parameters.
struct Terms {
    using Scalar = double;
    enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };
    using InputType = Eigen::VectorXd;
    using ValueType = Eigen::VectorXd;
    using JacobianType = Eigen::MatrixXd;

    FitError& error;
    std::vector<double> factors;
    std::vector<LogBounds> bounds;

    int inputs() const { return static_cast<int>(error.parameters()); }
    int values() const { return static_cast<int>(error.terms()); }

    void factors_of(const Eigen::VectorXd& u)
    {
        for (Eigen::Index j = 0; j < u.size(); ++j)
            factors[static_cast<std::size_t>(j)] = bounds[static_cast<std::size_t>(j)].factor_of(u[j]);
    }
    int operator()(const Eigen::VectorXd& u, Eigen::VectorXd& terms)
    {
        factors_of(u);
        error.terms_for(factors, terms.data());
        return 0;
    }
    int df(const Eigen::VectorXd& u, Eigen::MatrixXd& jacobian)
    {
        factors_of(u);
        error.derivatives(factors, jacobian.data());
        for (Eigen::Index j = 0; j < u.size(); ++j) {
            double t = portable_tanh(u[j]);
            // The chain rule: ln(factor) = middle + half tanh(u), so its derivative by u is half
            // (1 - tanh(u)^2), which turns FitError's derivatives by ln(factor) into derivatives
            // by u.
            jacobian.col(j) *= bounds[static_cast<std::size_t>(j)].half * (1 - t * t);
        }
        return 0;
    }
};
}

FitError::FitError(PlayedSounds& played, const FitTargets& targets, LoadPenalty penalty)
    : played_(played), targets_(targets), penalty_(std::move(penalty)), sounds_(played.drivers()),
      moved_(played.fitted() * played.drivers())
{
    for (std::size_t i = 0; i < played.points(); ++i) {
        // Points differ in how many terms they have, so each one's offset is kept: if point 0
        // counts one driver and the sum, point 1 starts at 2.
        first_term_.push_back(error_terms_);
        for (const std::vector<bool>& counted : targets.counted)
            error_terms_ += counted[i] ? 1 : 0;
        error_terms_ += targets.sum_counted[i] ? 1 : 0;
    }
}

// Sets another frequency and overwrites sounds_, so a point's terms must be read before it is
// called. A load of 2 ohms against a target of 4 gives weight times 6.02 dB.
double FitError::penalty_term(std::size_t k, const std::vector<double>& factors)
{
    played_.at_frequency(penalty_.hz[k]);
    played_.solve(factors, sounds_);
    double ohms = portable_abs(played_.load());
    return ohms >= penalty_.target_ohms ? 0 : penalty_.weight * 20 * portable_log10(penalty_.target_ohms / ohms);
}

void FitError::point_terms(std::size_t i, double* out) const
{
    complex sum = 0;
    std::size_t t = 0;
    for (std::size_t d = 0; d < sounds_.size(); ++d) {
        // Each driver adds to the sum, counted here or not. The terms keep the constructor's
        // order, counted drivers first and then the sum.
        sum += sounds_[d];
        if (targets_.counted[d][i])
            out[t++] = decibels(sounds_[d]) - targets_.driver_db[d][i];
    }
    if (targets_.sum_counted[i])
        out[t] = decibels(sum) - targets_.sum_db[i];
}

void FitError::terms_for(const std::vector<double>& factors, double* out)
{
    for (std::size_t i = 0; i < played_.points(); ++i) {
        played_.at_point(i);
        played_.solve(factors, sounds_);
        point_terms(i, out + first_term_[i]);
    }
    for (std::size_t k = 0; k < penalty_.hz.size(); ++k)
        out[error_terms_ + k] = penalty_term(k, factors);
}

double FitError::rms(const std::vector<double>& factors)
{
    std::vector<double> terms(error_terms_);
    for (std::size_t i = 0; i < played_.points(); ++i) {
        played_.at_point(i);
        played_.solve(factors, sounds_);
        point_terms(i, terms.data() + first_term_[i]);
    }
    double squares = 0;
    for (double t : terms)
        squares += t * t;
    // Terms of 3 and 4 dB give sqrt(25 / 2), about 3.54 dB. At least one term must be counted for
    // the mean to exist.
    return std::sqrt(squares / static_cast<double>(error_terms_));
}

// A term in dB of a sound S moves with d ln|S| = Re(dS / S).
void FitError::derivatives(const std::vector<double>& factors, double* out)
{
    const std::size_t drivers = sounds_.size();
    for (std::size_t i = 0; i < played_.points(); ++i) {
        played_.at_point(i);
        played_.solve(factors, sounds_);
        played_.sensitivities(moved_);
        complex sum = 0;
        for (complex sound : sounds_)
            sum += sound;
        for (std::size_t j = 0; j < factors.size(); ++j) {
            double* column = out + j * terms() + first_term_[i];
            const complex* moved = moved_.data() + j * drivers;
            complex moved_sum = 0;
            std::size_t t = 0;
            for (std::size_t d = 0; d < drivers; ++d) {
                moved_sum += moved[d];
                if (targets_.counted[d][i])
                    column[t++] = db_per_neper * quotient(moved[d], sounds_[d]).real();
            }
            if (targets_.sum_counted[i])
                column[t] = db_per_neper * quotient(moved_sum, sum).real();
        }
    }
    // The penalty's, by a forward difference in each factor's logarithm where it is not 0.
    constexpr double step = 1e-6;
    for (std::size_t k = 0; k < penalty_.hz.size(); ++k) {
        double at = penalty_term(k, factors);
        for (std::size_t j = 0; j < factors.size(); ++j) {
            double& derivative = out[j * terms() + error_terms_ + k];
            derivative = 0;
            if (at == 0)
                continue;
            std::vector<double> moved = factors;
            // Multiplying by exp(step) adds step to the logarithm, the variable the other
            // derivatives are by.
            moved[j] *= portable_exp(step);
            derivative = (penalty_term(k, moved) - at) / step;
        }
    }
}

std::vector<double> least_squares_fit(FitError& error, const std::vector<double>& start,
                                      const std::vector<FactorBounds>& bounds)
{
    if (start.empty())
        return start;
    Terms terms{error, start, {}};
    for (FactorBounds b : bounds)
        terms.bounds.emplace_back(b);
    Eigen::VectorXd u(static_cast<Eigen::Index>(start.size()));
    for (std::size_t j = 0; j < start.size(); ++j)
        u[static_cast<Eigen::Index>(j)] = terms.bounds[j].unbounded_of(start[j]);
    Eigen::LevenbergMarquardt<Terms> method(terms);
    // Limits the evaluations. The status minimize returns is not looked at, so the u reached by
    // then is the result even without convergence.
    method.parameters.maxfev = 100;
    method.parameters.xtol = 1e-7;
    method.parameters.ftol = 1e-7;
    method.minimize(u);
    // Eigen's last trial may have been a rejected one, so the factors are worked out again from
    // the u it settled on.
    terms.factors_of(u);
    return terms.factors;
}

}  // namespace tarrowby
