// printf into a string of the length it needs.
#pragma once

#include <string>

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
