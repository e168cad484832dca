/*
 * Counts the processors this process may use, by a method chosen for the platform at compile time.
 * On Linux the affinity count is passed through the cgroup quotas, which can lower it but not
 * raise it. A source that cannot be read leaves the count as it was.
 */
#include "analysis/processors.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#if defined(_WIN32)
#define NOMINMAX
#include <windows.h>
#elif defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

namespace tarrowby {

unsigned processors_within_quota(std::string_view cpu_max, unsigned processors)
{
    std::istringstream line{std::string(cpu_max)};
    // The classic locale keeps a global locale's digit grouping and decimal point out of the
    // parsing.
    line.imbue(std::locale::classic());
    std::string quota_text;
    double period = 0;
    if (!(line >> quota_text >> period) || quota_text == "max" || !(period > 0))
        return processors;
    std::istringstream quota_stream(quota_text);
    quota_stream.imbue(std::locale::classic());
    double quota = 0;
    // Requiring the end of the text refuses a number with something after it, such as 150000x.
    if (!(quota_stream >> quota) || !quota_stream.eof() || !(quota > 0))
        return processors;
    // "150000 100000" gives ceil(1.5) = 2, and "50000 100000" gives 1.
    double allowed = std::max(1.0, std::ceil(quota / period));
    // Compared as doubles, so the cast is made only for a number below processors, which fits.
    return allowed < processors ? static_cast<unsigned>(allowed) : processors;
}

namespace {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// The cgroup v2 group of this process ("0::/user.slice/..."), as /sys/fs/cgroup names it.
std::string own_group()
{
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line))
        if (line.rfind("0::", 0) == 0)
            return line.substr(3);
    return "/";
}

// Within the quota of the process's group and of every group above it: the smallest rules.
unsigned within_quotas(unsigned processors)
{
    std::string group = own_group();
    // For /a/b this reads the file of /a/b, then of /a, then of the root. Each round starts from
    // the count the last one left, and a group without a readable cpu.max changes nothing.
    for (;;) {
        std::ifstream file("/sys/fs/cgroup" + (group == "/" ? std::string() : group) + "/cpu.max");
        std::string line;
        if (file && std::getline(file, line))
            processors = processors_within_quota(line, processors);
        std::size_t slash = group.find_last_of('/');
        if (group.empty() || group == "/" || slash == std::string::npos)
            return processors;
        group = slash == 0 ? "/" : group.substr(0, slash);
    }
}
#endif
}

unsigned usable_processors()
{
#if defined(__EMSCRIPTEN__)
    return 1;
#elif defined(_WIN32)
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        unsigned count = 0;
        // Each round clears the lowest set bit, so a mask of binary 1011 counts 3.
        for (; process != 0; process &= process - 1)
            ++count;
        return count;
    }
    return std::max(1u, std::thread::hardware_concurrency());
#elif defined(__linux__)
    // hardware_concurrency may return 0 where the number is not known.
    unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        processors = std::max(1, CPU_COUNT(&set));
    return within_quotas(processors);
#else
    return std::max(1u, std::thread::hardware_concurrency());
#endif
}

}  // namespace tarrowby
