// How many processors this process may run on, for the work it shares among
// threads: fewer than the machine has where its affinity leaves it fewer
// (`taskset -c 0`, a job's CPU set) or a CPU quota allows it less.
#pragma once

#include <string_view>

namespace tarrowby {

// At least 1. Linux: the affinity mask (sched_getaffinity), within the quota
// that cgroup v2's cpu.max of the process's group, or of a group above it,
// states; Windows: the process's affinity mask; the web page: 1 (its build
// has no threads).
unsigned usable_processors();

// The processors a cgroup cpu.max line ("QUOTA PERIOD" in microseconds, or
// "max PERIOD" for none) leaves of `processors`: the quota over the period,
// rounded up, at least 1. A line that says neither leaves them all.
unsigned processors_within_quota(std::string_view cpu_max, unsigned processors);

}  // namespace tarrowby
