// The processors the tolerance trials share their work among: a CPU quota's
// share of them, and the affinity a process is started with.
#include <gtest/gtest.h>

#include <thread>

#include "analysis/processors.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace tarrowby {

TEST(UsableProcessors, AreTheQuotasShareRoundedUp)
{
    struct Case {
        const char* cpu_max;
        unsigned processors;
        unsigned usable;
    } cases[] = {
        {"max 100000", 8, 8},
        {"max 100000\n", 3, 3},
        {"200000 100000", 8, 2},
        {"150000 100000\n", 8, 2},
        {"50000 100000", 8, 1},
        {"1000 100000", 4, 1},
        {"800000 100000", 2, 2},
        {"100000 100000", 1, 1},
        {"", 6, 6},
        {"max", 6, 6},
        {"abc 100000", 6, 6},
        {"200000 0", 6, 6},
        {"-100000 100000", 6, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(processors_within_quota(c.cpu_max, c.processors), c.usable) << '"' << c.cpu_max << '"';
}

TEST(UsableProcessors, AreAtLeastOneAndNoMoreThanTheMachineHas)
{
    unsigned usable = usable_processors();
    EXPECT_GE(usable, 1u);
    if (std::thread::hardware_concurrency() > 0) {
        EXPECT_LE(usable, std::thread::hardware_concurrency());
    }
}

#if defined(__linux__)
// As under `taskset -c N`: one processor allowed is one thread of trials, however many the machine has.
TEST(UsableProcessors, FollowTheAffinity)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    unsigned usable = usable_processors();
    sched_setaffinity(0, sizeof before, &before);
    EXPECT_EQ(usable, 1u);
    EXPECT_LE(usable_processors(), static_cast<unsigned>(CPU_COUNT(&before)));
}
#endif

}  // namespace tarrowby
