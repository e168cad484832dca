#include "types/printed.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace tarrowby {

std::string printed(const char* format, ...)
{
    va_list args, measure;
    va_start(args, format);
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(text.size() - 1);
    return text;
}

std::string signed_number(double value, int decimals)
{
    std::string text = printed("%+.*f", decimals, value);
    if (text.find_first_not_of("+-0.") == std::string::npos)
        return printed("%.*f", decimals, 0.0);
    return text;
}

std::string shortest_number(double value)
{
    value += 0.0;  // -0 becomes 0
    std::string text;
    for (int digits = 1; digits <= 17; ++digits) {
        text = printed("%.*g", digits, value);
        if (std::strtod(text.c_str(), nullptr) == value)
            break;
    }
    return text;
}

std::string ohms_number(double ohms, int decimals)
{
    if (std::fabs(ohms) >= 1e6)
        return printed("%.2e", ohms);
    return printed("%.*f", decimals, ohms);
}

}  // namespace tarrowby
