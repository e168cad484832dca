// The README's examples with the driver files of doc/examples: each block
// marked "<!-- example: tarrowby ARGS -->" is what tarrowby ARGS prints, run
// in the source folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace tarrowby {

namespace {
// The fixtures macro must expand to a string literal, since it is joined to the next one before
// the string is built.
const std::string source = TARROWBY_FIXTURES "/../..";

struct Example {
    std::string arguments;
    std::string output;
};

std::vector<Example> measured_examples()
{
    std::ifstream in(source + "/README.md");
    std::vector<Example> examples;
    const std::string mark = "<!-- example: tarrowby ";
    for (std::string line; std::getline(in, line);) {
        // rfind from position 0 matches the mark only at the start of a line; marked examples
        // without a driver file are passed over.
        if (line.rfind(mark, 0) != 0 || line.find("doc/examples/") == std::string::npos)
            continue;
        // The last 4 characters are " -->", so what remains is the arguments alone.
        Example example{line.substr(mark.size(), line.size() - mark.size() - 4), ""};
        std::getline(in, line);  // the fence
        // getline drops the newline, so it is put back to match the program's bytes.
        while (std::getline(in, line) && line != "```")
            example.output += line + "\n";
        examples.push_back(example);
    }
    return examples;
}

TEST(ReadmeExamples, MeasuredDriversPrintWhatTheReadmeShows)
{
    std::vector<Example> examples = measured_examples();
    // With no examples the loop would check nothing and pass.
    ASSERT_FALSE(examples.empty());
    for (const Example& example : examples) {
        std::string command = "cd '" + source + "' && NO_COLOR= " TARROWBY_BINARY " " + example.arguments;
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char chunk[65536];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            out.append(chunk, got);
        // pclose gives a wait status, so WEXITSTATUS has a meaning only after WIFEXITED.
        int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << example.arguments;
        EXPECT_EQ(out, example.output) << example.arguments;
    }
}
}

}  // namespace tarrowby
