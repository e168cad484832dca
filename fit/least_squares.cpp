/*
 * Measures how far the drivers' sounds lie from their targets, in dB, and searches for the part
 * factors with the least sum of squares. The search moves unbounded parameters, which become
 * factors before each evaluation; those go to PlayedSounds point by point, and the sounds that
 * come back are set against the targets. Terms and derivatives share one row layout, fixed when
 * the error is built, so both must walk the points and drivers in the same order.
 */
#include "fit/least_squares.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <Eigen/Core>
#include <unsupported/Eigen/NonLinearOptimization>

#include "types/portable_maths.h"

namespace tarrowby {

namespace {
// dB per unit of the natural logarithm of a magnitude.
const double db_per_neper = 20 / std::numbers::ln10;

// Each factor as 10^tanh(u): any u keeps it within 1/10 to 10.
const double ln10 = std::numbers::ln10;
// tanh and atanh from the portable exponential and logarithm: the same digits in every build.
double portable_tanh(double u)
{
    double e = portable_expm1(2 * u);
    // For a large u the exponential overflows and inf / inf would be NaN, so the limit 1 is
    // returned; a very negative u gives e = -1 and so -1 without help.
    return std::isinf(e) ? 1 : e / (e + 2);
}
double portable_atanh(double x) { return 0.5 * portable_log1p(2 * x / (1 - x)); }
double factor_of(double u) { return portable_exp(ln10 * portable_tanh(u)); }
// The inverse of factor_of: a factor of 1 gives 0. The clamp keeps portable_atanh off its poles at
// -1 and 1, so a start of exactly 10 enters the search as 10^0.999, about 9.98.
double unbounded_of(double factor) { return portable_atanh(std::clamp(portable_log(factor) / ln10, -0.999, 0.999)); }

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

    int inputs() const { return static_cast<int>(error.parameters()); }
    int values() const { return static_cast<int>(error.terms()); }

    void factors_of(const Eigen::VectorXd& u)
    {
        for (Eigen::Index j = 0; j < u.size(); ++j)
            factors[static_cast<std::size_t>(j)] = factor_of(u[j]);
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
        // Eigen's matrix is column-major by default, the layout derivatives() writes, so its
        // storage can be filled directly.
        error.derivatives(factors, jacobian.data());
        for (Eigen::Index j = 0; j < u.size(); ++j) {
            double t = portable_tanh(u[j]);
            // The chain rule from ln(factor) to u: ln(factor) = ln10 tanh(u), whose slope is ln10
            // (1 - tanh²(u)). It is 2.303 at u = 0 and fades towards the bounds.
            jacobian.col(j) *= ln10 * (1 - t * t);
        }
        return 0;
    }
};
}

FitError::FitError(PlayedSounds& played, const FitTargets& targets)
    : played_(played), targets_(targets), sounds_(played.drivers()), moved_(played.fitted() * played.drivers())
{
    for (std::size_t i = 0; i < played.points(); ++i) {
        // The rows used by earlier points. With two drivers, both counted at point 0 and one at
        // point 1, the points start at rows 0 and 3 and there are 5 terms.
        first_term_.push_back(terms_);
        for (const std::vector<bool>& counted : targets.counted)
            terms_ += counted[i] ? 1 : 0;
        ++terms_;  // the sum's
    }
}

void FitError::point_terms(std::size_t i, double* out) const
{
    complex sum = 0;
    std::size_t t = 0;
    for (std::size_t d = 0; d < sounds_.size(); ++d) {
        // Added before the test: a driver too quiet to have a term here still plays in the sum.
        sum += sounds_[d];
        if (targets_.counted[d][i])
            out[t++] = decibels(sounds_[d]) - targets_.driver_db[d][i];
    }
    out[t] = decibels(sum) - targets_.sum_db[i];
}

void FitError::terms_for(const std::vector<double>& factors, double* out)
{
    for (std::size_t i = 0; i < played_.points(); ++i) {
        played_.at_point(i);
        played_.solve(factors, sounds_);
        point_terms(i, out + first_term_[i]);
    }
}

double FitError::rms(const std::vector<double>& factors)
{
    std::vector<double> terms(terms_);
    terms_for(factors, terms.data());
    double squares = 0;
    for (double t : terms)
        squares += t * t;
    return std::sqrt(squares / static_cast<double>(terms_));
}

// A term in dB of a sound S moves with d ln|S| = Re(dS / S).
void FitError::derivatives(const std::vector<double>& factors, double* out)
{
    const std::size_t drivers = sounds_.size();
    for (std::size_t i = 0; i < played_.points(); ++i) {
        played_.at_point(i);
        played_.solve(factors, sounds_);
        // Needs the solution just made at this point, so it must follow solve().
        played_.sensitivities(moved_);
        complex sum = 0;
        for (complex sound : sounds_)
            sum += sound;
        for (std::size_t j = 0; j < factors.size(); ++j) {
            double* column = out + j * terms_ + first_term_[i];
            const complex* moved = moved_.data() + j * drivers;
            complex moved_sum = 0;
            std::size_t t = 0;
            for (std::size_t d = 0; d < drivers; ++d) {
                moved_sum += moved[d];
                if (targets_.counted[d][i])
                    column[t++] = db_per_neper * quotient(moved[d], sounds_[d]).real();
            }
            column[t] = db_per_neper * quotient(moved_sum, sum).real();
        }
    }
}

std::vector<double> least_squares_fit(FitError& error, const std::vector<double>& start)
{
    if (start.empty())
        return start;
    Terms terms{error, start};
    Eigen::VectorXd u(static_cast<Eigen::Index>(start.size()));
    for (std::size_t j = 0; j < start.size(); ++j)
        u[static_cast<Eigen::Index>(j)] = unbounded_of(start[j]);
    Eigen::LevenbergMarquardt<Terms> method(terms);
    method.parameters.maxfev = 100;
    method.parameters.xtol = 1e-7;
    method.parameters.ftol = 1e-7;
    method.minimize(u);
    // The factors still hold the last trial, which the method may have rejected, so they are
    // worked out again from the accepted u.
    terms.factors_of(u);
    return terms.factors;
}

}  // namespace tarrowby
