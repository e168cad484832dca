#include "fit/least_squares.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <Eigen/Core>
#include <unsupported/Eigen/NonLinearOptimization>

namespace tarrowby {

namespace {
// The step in the logarithm of a factor for the differences: small against
// the curvature of the terms, large against the rounding of the solutions.
constexpr double log_step = 1e-6;

// Each factor as 10^tanh(u): any u keeps it within 1/10 to 10.
const double ln10 = std::numbers::ln10;
double factor_of(double u) { return std::exp(ln10 * std::tanh(u)); }
double unbounded_of(double factor) { return std::atanh(std::clamp(std::log(factor) / ln10, -0.999, 0.999)); }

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
        error.derivatives(factors, jacobian.data());
        for (Eigen::Index j = 0; j < u.size(); ++j) {
            double t = std::tanh(u[j]);
            jacobian.col(j) *= ln10 * (1 - t * t);
        }
        return 0;
    }
};
}

FitError::FitError(PlayedSounds& played, const FitTargets& targets)
    : played_(played), targets_(targets), sounds_(played.drivers()), changed_(played.fitted())
{
    for (std::size_t i = 0; i < played.points(); ++i) {
        first_term_.push_back(terms_);
        for (const std::vector<bool>& counted : targets.counted)
            terms_ += counted[i] ? 1 : 0;
        ++terms_;  // the sum's
    }
    base_terms_.resize(played.drivers() + 1);
    changed_terms_.resize(played.drivers() + 1);
}

void FitError::point_terms(std::size_t i, double* out) const
{
    complex sum = 0;
    std::size_t t = 0;
    for (std::size_t d = 0; d < sounds_.size(); ++d) {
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

void FitError::derivatives(const std::vector<double>& factors, double* out)
{
    for (std::size_t i = 0; i < played_.points(); ++i) {
        std::size_t first = first_term_[i];
        std::size_t count = (i + 1 < played_.points() ? first_term_[i + 1] : terms_) - first;
        played_.at_point(i);
        played_.solve(factors, sounds_);
        point_terms(i, base_terms_.data());
        for (std::size_t j = 0; j < factors.size(); ++j) {
            changed_ = factors;
            changed_[j] *= std::exp(log_step);
            played_.solve(changed_, sounds_);
            point_terms(i, changed_terms_.data());
            for (std::size_t t = 0; t < count; ++t)
                out[j * terms_ + first + t] = (changed_terms_[t] - base_terms_[t]) / log_step;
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
    terms.factors_of(u);
    return terms.factors;
}

}  // namespace tarrowby
