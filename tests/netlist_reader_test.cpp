// Netlists read into networks: what a schematic editor exports and what
// `--spice` writes, and every netlist refused with its line.
#include <gtest/gtest.h>

#include <sstream>

#include "drivers/netlist.h"

namespace tarrowby {

namespace {
// Reads a netlist from memory. The name goes in twice, for the text and for the netlist, and is
// the prefix of each message tested below.
Netlist read(const std::string& text)
{
    TextFile in(text, "x.cir");
    return read_netlist(in, "x.cir");
}

// Finds a part by its exact name, case included. The reference points into the netlist, which must
// outlive it.
const NetworkPart& part_named(const Netlist& netlist, const std::string& name)
{
    for (const NetworkPart& part : netlist.network.description.parts)
        if (part.name == name)
            return part;
    // Throws for an unknown name, so that a missing part fails the test instead of giving a
    // reference to nothing.
    throw std::out_of_range(name);
}

TEST(NetlistReader, PartsDriversAndTheInputOfAnExportedSchematic)
{
    // Packs an export's habits into one text: mixed case, both comment marks, a value on a
    // continuation line, and a control block. V9 in that block and R9 after .end would each be
    // refused as statements, so reading the text at all shows that both are passed over.
    Netlist netlist = read("my two-way\n"
                           "* a comment\n"
                           "V1 N001 0 DC 0 AC 1\n"
                           "c1 n001 T1 4.7uF ; the one on hand\n"
                           "R1 t1 t2 2.2 $ a comment too\n"
                           "L1 N001 w1 2.2mH\n"
                           "Rtweeter t2 0 8\n"
                           "Cz w1 z1 10u\n"
                           "Rz z1 gnd 6.8\n"
                           "RWOOFER w1 0\n"
                           "+ 6\n"
                           ".ac dec 100 20 20k\n"
                           ".control\nrun\nV9 a b\n.endc\n"
                           ".end\n"
                           "R9 a b c\n");
    EXPECT_EQ(netlist.title, "my two-way");
    const NetworkDescription& network = netlist.network.description;
    // C1, R1, L1, Cz and Rz. The two resistors named for drivers are counted as drivers and not as
    // parts.
    ASSERT_EQ(network.parts.size(), 5u);
    // The source names N001 as the input, and the network calls that node "in" whatever the
    // schematic called it. C1 writes it as n001, so node names match in either case.
    EXPECT_STREQ(part_named(netlist, "C1").a, "in");
    EXPECT_STREQ(part_named(netlist, "C1").b, "t1");
    // "gnd" is another spelling of ground, which the network calls "0".
    EXPECT_STREQ(part_named(netlist, "Rz").b, "0");
    // Values are held in the unit of their kind, capacitors in uF and coils in mH, so 4.7uF is 4.7
    // and not 0.0000047.
    EXPECT_EQ(netlist.values["C1"], 4.7f);
    EXPECT_EQ(netlist.values["L1"], 2.2f);
    EXPECT_EQ(netlist.values["Cz"], 10.0f);
    // Components keep the order of the netlist, so the second is R1.
    EXPECT_EQ(netlist.values.components[1].unit, "ohms");
    // The role and the pass come from the name of the resistor: Rtweeter is a high-pass driver and
    // RWOOFER, in any case, a low-pass one.
    ASSERT_EQ(network.drivers.size(), 2u);
    EXPECT_EQ(network.drivers[0].role, DriverRole::tweeter);
    EXPECT_EQ(network.drivers[0].pass, Pass::high);
    EXPECT_STREQ(network.drivers[0].plus, "t2");
    EXPECT_EQ(network.drivers[1].role, DriverRole::woofer);
    EXPECT_EQ(network.drivers[1].pass, Pass::low);
    // The driver holds the name of its impedance and not the number, which is looked up among the
    // values. The 6 stood on the continuation line.
    EXPECT_EQ(netlist.values[network.drivers[1].impedance], 6.0f);
    // The names stay with the network when it is copied and the netlist is gone.
    OwnedNetwork copy = [&] { return Netlist(netlist).network; }();
    EXPECT_STREQ(copy.description.drivers[0].plus, "t2");
}

TEST(NetlistReader, WhatTheProgramsOwnNetlistHoldsBeyondTheNetwork)
{
    Netlist netlist = read("Tarrowby 1 3000 8 8: first order Butterworth two-way\n"
                           "* f_c = 3000 Hz (crossover frequency)\n"
                           "Vin in 0 AC 1\n"
                           "C1 in t1 6.63145u ; exact 6.63145113u\n"
                           "L1 in w1 0.424413m\n"
                           "* tweeter (high-pass), + terminal at node t1\n"
                           "Rtweeter t1 0 8\n"
                           "Rwoofer w1 0 8\n"
                           "* the acoustic sum: every driver's voltage from its + terminal to its - terminal\n"
                           "Bsum sum 0 V=V(t1)+V(w1)\n"
                           ".ac dec 100 20 20k\n"
                           ".end\n");
    // The Bsum line, which adds up the driver voltages, is accepted but is neither a part nor a
    // driver.
    EXPECT_EQ(netlist.network.description.parts.size(), 2u);
    // The value is the one before the semicolon. The longer figure after it is a comment.
    EXPECT_EQ(netlist.values["C1"], 6.63145f);
    EXPECT_EQ(netlist.network.description.drivers.size(), 2u);
}

TEST(NetlistReader, TextAsOtherSystemsWriteIt)
{
    // A UTF-8 byte-order mark and Windows line ends: the mark must not stick to the title, nor a
    // carriage return to a value.
    std::string crlf = "\xef\xbb\xbft\r\nV1 in 0 AC 1\r\nRtweeter in 0 8\r\n";
    std::string utf16 = "\xff\xfe";
    // Follows each ASCII byte with a zero byte, which is UTF-16 with the low byte first, as the
    // mark above says.
    for (char c : std::string("t\nV1 in 0 AC 1\nRwoofer in 0 4\n"))
        utf16 += std::string(1, c) + '\0';
    EXPECT_EQ(read(crlf).values["Rtweeter"], 8.0f);
    EXPECT_EQ(read(utf16).values["Rwoofer"], 4.0f);
}

// The input node a is renamed to "in", so the node that already has that name must give way and
// becomes "in_". If both were merged, R1 would have the same node at both ends.
TEST(NetlistReader, AnotherNodeCalledInIsNotTheInput)
{
    Netlist netlist = read("t\nV1 a 0 AC 1\nR1 a in 2\nRtweeter in 0 8\n");
    EXPECT_STREQ(part_named(netlist, "R1").a, "in");
    EXPECT_STREQ(part_named(netlist, "R1").b, "in_");
    EXPECT_STREQ(netlist.network.description.drivers[0].plus, "in_");
}

TEST(NetlistReader, BytesThatAreNotUtf8AreLatin1AndTheTitleLosesItsControls)
{
    // "f\xfcr" as a Windows tool writes it; a C1 control (U+0085) and a tab in the title.
    Netlist netlist = read("Weiche f\xfcr\tden Hocht\xc3\xb6ner\xc2\x85\nV1 in 0 AC 1\n"
                           "C\xfc in t\xe9 4u\nRtweeter t\xe9 0 8\n");
    // The lone byte fc is read as Latin-1 while c3 b6 in the same line stays UTF-8, so the
    // decision falls byte by byte and not for the whole file. The tab becomes a space and U+0085
    // disappears.
    EXPECT_EQ(netlist.title, "Weiche f\u00fcr den Hochtöner");
    EXPECT_NO_THROW(part_named(netlist, "C\u00fc"));
    EXPECT_STREQ(netlist.network.description.drivers.at(0).plus, "t\u00e9");
    // One notice covers the whole file, though three bytes in different places were read as
    // Latin-1.
    ASSERT_EQ(netlist.notices.size(), 1u);
    EXPECT_EQ(netlist.notices[0],
              "x.cir: bytes that are not UTF-8 read as Latin-1, control characters dropped from the title");
    // Valid UTF-8 outside ASCII is no reason for a notice.
    EXPECT_TRUE(read("Hocht\xc3\xb6ner\nV1 in 0 AC 1\nRtweeter in 0 8\n").notices.empty());
}

// The bounds of 1e-15 and 1e15 apply in farads, henries and ohms and include both ends. Held in uF
// and mH, they become 1e-9 and 1e18.
TEST(NetlistReader, ValuesAtTheBoundsOfAnyPartAreRead)
{
    Netlist netlist = read("t\nV1 in 0 AC 1\nC1 in t 1e-15\nL1 t 0 1e15\nRtweeter t 0 1e15\n");
    EXPECT_FLOAT_EQ(netlist.values.components.at(0).value, 1e-9f);  // uF
    EXPECT_FLOAT_EQ(netlist.values.components.at(1).value, 1e18f);  // mH
    EXPECT_FLOAT_EQ(netlist.values.inputs.at(0).value, 1e15f);
}

TEST(NetlistReader, EveryRefusalNamesTheFileTheLineAndWhatIsWrong)
{
    // Strings that own their text, because some of the netlists are built by the loops below.
    struct Refused {
        std::string netlist;
        std::string message;
    };
    // The least that is accepted, a source and a driver, so that the texts built on it have no
    // fault but the one added.
    const std::string ok = "V1 in 0 AC 1\nRtweeter in 0 8\n";
    std::string many_parts = "t\n" + ok, many_comments = "t\n" + ok;
    for (int i = 1; i <= 1000; ++i)
        many_parts += "R" + std::to_string(i) + " in 0 8\n";
    for (int i = 0; i < 1'000'000; ++i)
        many_comments += "* a comment\n";
    // One statement of 1,001 words, on its line or on continuation lines.
    std::string many_words = "t\nV1 in 0 AC 1\nR1 in 0 8", long_statement = "t\nV1 in 0 AC 1\n.param";
    // The name, two nodes and the value are four words, and 997 more make 1,001, one past the
    // limit.
    for (int i = 0; i < 997; ++i)
        many_words += " x";
    std::string long_continuation = "t\nV1 in 0 AC 1\n.param\n+";
    for (int i = 0; i < 1001; ++i)
        long_continuation += " a=1";
    for (int line = 0; line < 3; ++line) {
        long_statement += "\n+";
        for (int i = 0; i < 400; ++i)
            long_statement += " a=1";
    }
    // Each row pairs a netlist with its whole message. Most keep a valid source and driver, so
    // that the fault under test is the one reported. Values are quoted as written: 0.9f means
    // 0.9e-15 F, just below the lower bound, and is shown as 0.9f.
    const Refused refused[] = {
        {"", "x.cir: the file is empty"},
        {"t\nV1 in 0 AC 1\nX1 in 0 speaker\nRtweeter in 0 8\n",
         "x.cir: line 3: X1: a subcircuit is not read, only R, L and C"},
        {"t\nV1 in 0 AC 1\nL1 in 0 1m\nL2 in 0 1m\nK1 L1 L2 0.5\nRtweeter in 0 8\n",
         "x.cir: line 5: K1: coupled coils are not read, only R, L and C"},
        {"t\nV1 in 0 AC 1\nD1 in 0 dmod\nRtweeter in 0 8\n",
         "x.cir: line 3: D1: a semiconductor is not read, only R, L and C"},
        {"t\nV1 in 0 AC 1\nQ1 in 0 0 npn\nRtweeter in 0 8\n",
         "x.cir: line 3: Q1: a semiconductor is not read, only R, L and C"},
        {"t\nV1 in 0 AC 1\nI1 in 0 AC 1\nRtweeter in 0 8\n",
         "x.cir: line 3: I1: a source other than V... IN 0 AC 1 is not read"},
        {"t\nV1 in 0 AC 1\nE1 in 0 a 0 2\nRtweeter in 0 8\n",
         "x.cir: line 3: E1: a source other than V... IN 0 AC 1 is not read"},
        {"t\nV1 in 0 AC 1\nV2 in 0 AC 1\nRtweeter in 0 8\n",
         "x.cir: line 3: V2: a second source; the input has one, V... IN 0 AC 1"},
        {"t\nV1 in 0 DC 1\nRtweeter in 0 8\n", "x.cir: line 2: V1: the source is AC 1, the analysis is of 1 V"},
        {"t\nV1 in 0 AC 2\nRtweeter in 0 8\n", "x.cir: line 2: V1: the source is AC 1, the analysis is of 1 V"},
        {"t\nV1 0 in AC 1\nRtweeter in 0 8\n",
         "x.cir: line 2: V1: the source is V... IN 0 AC 1, from the input to ground"},
        {"t\n.subckt spk a b\nRtweeter a b 8\n.ends\n",
         "x.cir: line 2: .subckt: a subcircuit is not read, only R, L and C"},
        {"t\n.include parts.lib\n", "x.cir: line 2: .include: another file is not read; give the network in this one"},
        {"t\nV1 in 0 AC 1\nR1 in 0\nRtweeter in 0 8\n", "x.cir: line 3: R1: a part is NAME NODE NODE VALUE"},
        {"t\nV1 in 0 AC 1\nC1 in 0 10u Rser=0.1\nRtweeter in 0 8\n",
         "x.cir: line 3: C1: only NAME NODE NODE VALUE is read, \"Rser=0.1\" is not"},
        {"t\nV1 in 0 AC 1\nC1 in 0 ten\nRtweeter in 0 8\n",
         "x.cir: line 3: C1: the value \"ten\" is not a SPICE number"},
        {"t\nV1 in 0 AC 1\nR1 in 0 4k7\nRtweeter in 0 8\n",
         "x.cir: line 3: R1: the value \"4k7\" is not a SPICE number"},
        {"t\nV1 in 0 AC 1\nC1 in 0 4.7mH\nRtweeter in 0 8\n",
         "x.cir: line 3: C1: the value \"4.7mH\" is not a SPICE number"},
        {"t\nV1 in 0 AC 1\nR1 in 0 0\nRtweeter in 0 8\n", "x.cir: line 3: R1: the value 0 is not above 0"},
        {"t\nV1 in 0 AC 1\nR1 in 0 -2\nRtweeter in 0 8\n", "x.cir: line 3: R1: the value -2 is not above 0"},
        {"t\nV1 in 0 AC 1\nR1 in 0 1e99\nRtweeter in 0 8\n",
         "x.cir: line 3: R1: the value 1e99 is outside 1e-15 to 1e15 ohms"},
        {"t\nV1 in 0 AC 1\nC1 in t 1e-60\nRtweeter t 0 8\n",
         "x.cir: line 3: C1: the value 1e-60 is outside 1e-15 to 1e15 F"},
        {"t\nV1 in 0 AC 1\nL1 in t 1.1e15\nRtweeter t 0 8\n",
         "x.cir: line 3: L1: the value 1.1e15 is outside 1e-15 to 1e15 H"},
        {"t\nV1 in 0 AC 1\nRtweeter in 0 3e38\n",
         "x.cir: line 3: Rtweeter: the value 3e38 is outside 1e-15 to 1e15 ohms"},
        {"t\nV1 in 0 AC 1\nC1 in t 0.9f\nRtweeter t 0 8\n",
         "x.cir: line 3: C1: the value 0.9f is outside 1e-15 to 1e15 F"},
        {"t\nV1 in 0 AC 1\nR1 in 0 " + std::string(60, '9') + "\nRtweeter in 0 8\n",
         "x.cir: line 3: R1: the value " + std::string(39, '9') + "\u2026 is outside 1e-15 to 1e15 ohms"},
        {many_words, "x.cir: line 3: the statement of line 3 has more than 1000 words, which no part or directive "
                     "of a crossover's netlist has"},
        {long_statement, "x.cir: line 6: the statement of line 3 has more than 1000 words, which no part or "
                         "directive of a crossover's netlist has"},
        {long_continuation,
         "x.cir: line 4: the statement of line 3 has more than 1000 words, which no part or directive of a "
         "crossover's netlist has"},
        {"t\nV1 in 0 AC 1\nR\xc2\x9b"
         "1 in 0 2\nRtweeter in 0 8\n",
         "x.cir: line 3: the name \"R\\xc2\\x9b1\" holds a control character"},
        {"t\nV1 in 0 AC 1\nR1 in \x9b 2\nRtweeter in 0 8\n",
         "x.cir: line 3: the name \"\\xc2\\x9b\" holds a control character"},
        {"t\nV1 in 0 AC 1\nC1 in t\xfc 4u\nRtweeter t 0 8\n",
         "x.cir: line 3: C1: node t\u00fc connects to nothing else"},
        {"t\nV1 in 0 AC 1\nR1 in 0 2 \x1b[2J\xe2\x80\x8f\nRtweeter in 0 8\n",
         "x.cir: line 3: binary data (a byte 0x1b), not text"},
        {"t\nV1 in 0 AC 1\nR1 in 0 2 \xe2\x80\x8f\xc2\x85\nRtweeter in 0 8\n",
         "x.cir: line 3: R1: only NAME NODE NODE VALUE is read, \"\u200f\\xc2\\x85\" is not"},
        {"t\nV1 in 0 AC 1\n" + std::string(50, 'Q') + " in 0 npn\nRtweeter in 0 8\n",
         "x.cir: line 3: " + std::string(39, 'Q') + "\u2026: a semiconductor is not read, only R, L and C"},
        {"t\nV1 in 0 AC 1\nR1 in in 2\nRtweeter in 0 8\n", "x.cir: line 3: R1: both its ends are node in"},
        {"t\nV1 in 0 AC 1\nR1 in 0 2\nr1 in 0 2\nRtweeter in 0 8\n",
         "x.cir: line 4: r1 is named twice (line 3 and here)"},
        {"t\nV1 in 0 AC 1\nRtweeter in 0 8\nRTWEETER in 0 8\n",
         "x.cir: line 4: RTWEETER is named twice (line 3 and here)"},
        {"t\nRtweeter in 0 8\n", "x.cir: line 2: no source V... IN 0 AC 1 names the input node"},
        {"t\nV1 in 0 AC 1\nR1 in 0 8\n", "x.cir: line 3: no driver: name one Rtweeter, Rmidrange or Rwoofer"},
        {"t\nV1 in 0 AC 1\nC1 in t1 4u\nRtweeter t 0 8\n", "x.cir: line 3: C1: node t1 connects to nothing else"},
        {"t\nV1 in 0 AC 1\nRtweeter in 0 8\nR1 a b 2\nR2 b a 2\n",
         "x.cir: line 4: node a has no path to the input (in)"},
        {"t\nV1 in 0 AC 1\nRtweeter in 0 8\nR1 in a 2\nR2 a in 2\n", "x.cir: line 4: node a has no path to ground (0)"},
        {"t\nV1 x 0 AC 1\nRtweeter in 0 8\n", "x.cir: line 2: no part connects to the input node x"},
        {"t\n+ 8\n" + ok, "x.cir: line 2: a continuation line (+) with no line before it"},
        {many_parts, "x.cir: line 1002: more than 1000 parts and directives, which no crossover's netlist has"},
        {many_comments, "x.cir: line 1000001: more than 1000000 lines, which no crossover's netlist has"},
    };
    // A failing row does not stop the loop, so one run shows every message that has changed.
    for (const Refused& case_ : refused) {
        try {
            read(case_.netlist);
            // Prints the netlist that was accepted, since the rows have no names to tell them
            // apart.
            ADD_FAILURE() << "read: " << case_.netlist;
        } catch (const NetlistError& error) {
            EXPECT_EQ(std::string(error.what()), case_.message);
        }
    }
}
}

}  // namespace tarrowby
