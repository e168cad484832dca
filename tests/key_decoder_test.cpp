// The terminal's bytes as PC keys, on a virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "console/pc_keys.h"
#include "terminal/key_decoder.h"
#include "tests/screen_fixture.h"

namespace tarrowby {

namespace {
using namespace std::string_literals;

// A character key carries its code and a scan code of 0. An extended key, built below, is the
// reverse, so a code of 0 tells the reader to look at the scan code.
PcKey ch(int code) { return {code, 0}; }
PcKey ext(int scan_code) { return {0, scan_code}; }
// What the tests expect for input that was understood as a key or glyph but has no PC key to stand
// for it. It has to be declared above the tables, whose initializers copy it.
const PcKey unknown = ext(255);

// As terminfo describes rxvt's Shift+Insert, which ends in an intermediate byte, and xterm's keypad.
const std::vector<KnownSequence> known = {{"\x1b[2$", KeyName::insert, modifier::shift},
                                          {"\x1bOu", KeyName::keypad_centre},
                                          {"\x1bOw", KeyName::home},
                                          {"\x1bOy", KeyName::page_up},
                                          {"\x1bOq", KeyName::end},
                                          {"\x1bOs", KeyName::page_down}};

// Feeds the pieces a few milliseconds apart and takes every key, also those that wait for the end of a sequence.
std::vector<PcKey> keys_of(const std::vector<std::string>& pieces, bool utf8 = true)
{
    // The escape wait is left at its default here, which is what makes the 10 ms between pieces
    // short and the final jump long enough.
    KeyDecoder decoder(utf8, known);
    std::vector<PcKey> keys;
    std::int64_t now = 0;
    // One feed can hold several keys and next() hands out one per call, so this asks until it gets
    // nothing. Nothing means either no bytes left or a sequence that may still go on.
    auto take = [&] {
        while (std::optional<PcKey> key = decoder.next(now))
            keys.push_back(*key);
    };
    for (const std::string& piece : pieces) {
        decoder.feed(piece, now);
        take();
        // Pieces lie 10 ms apart, well inside the 100 ms wait, so a sequence cut between two
        // pieces is still joined into one key.
        now += 10;
    }
    // With one piece fed at 0 the clock stands at 10 and now moves to 110, past the wait. Only
    // then can a lone Escape or a cut-off sequence be settled, so without this second take those
    // cases would lose their last key.
    now += KeyDecoder::escape_wait_ms;
    take();
    // A wait of -1 says that nothing is pending. EXPECT is used because ASSERT returns without a
    // value and cannot stand in a function that returns the keys.
    EXPECT_EQ(decoder.wait_ms(now), -1) << "bytes left undecoded";
    return keys;
}

// Turns keys into text so that a failed comparison prints both whole lists in readable form: Up
// followed by the digit 1 becomes "(0,72)(49)".
std::string shown(const std::vector<PcKey>& keys)
{
    std::string out;
    for (const PcKey& key : keys)
        out += key.code == 0 ? "(0," + std::to_string(key.scan_code) + ")" : "(" + std::to_string(key.code) + ")";
    return out;
}

struct DecodeCase {
    const char* what;
    // A std::string, so that it can hold a NUL. A plain literal would be cut at the first NUL on
    // conversion, hence the s suffix in the tables. Literals are also broken after some hex
    // escapes, because "\x9bA" would be read as one longer escape.
    std::string bytes;
    std::vector<PcKey> keys;
    // The default lets the tables name the mode only for the cases outside UTF-8.
    bool utf8 = true;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase. It prints the description in place of the raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

class Decode : public ::testing::TestWithParam<DecodeCase> {};

// The whole input arrives in a single read, so this checks the mapping itself, apart from any
// joining of reads.
TEST_P(Decode, GivesThePcKeys)
{
    const DecodeCase& c = GetParam();
    EXPECT_EQ(shown(keys_of({c.bytes}, c.utf8)), shown(c.keys));
}

// However the bytes are split between two reads, the keys are the same.
TEST_P(Decode, GivesTheSameKeysFromEverySplitRead)
{
    const DecodeCase& c = GetParam();
    // The split runs from 1 to size - 1 so that neither piece is empty. The three bytes of ESC [ A
    // are cut after byte 1 and after byte 2, while a one-byte case has no split and passes without
    // a check.
    for (std::size_t split = 1; split < c.bytes.size(); ++split)
        EXPECT_EQ(shown(keys_of({c.bytes.substr(0, split), c.bytes.substr(split)}, c.utf8)), shown(c.keys))
            << "split after byte " << split;
}

// Expected codes are those of code page 437, such as 130 for e acute and 196 for the horizontal
// line. Two outcomes must be kept apart: a valid character with no usable code gives the unknown
// key, while malformed UTF-8 gives nothing and must not swallow the valid bytes after it.
const DecodeCase characters[] = {
    {"digit", "1", {ch('1')}},
    {"letters and space", "aZ ", {ch('a'), ch('Z'), ch(' ')}},
    {"carriage return is Enter", "\r", {ch(13)}},
    {"line feed is Enter", "\n", {ch(13)}},
    {"delete is Backspace", "\x7f", {ch(8)}},
    {"control H is Backspace", "\b", {ch(8)}},
    {"tab and control C are keys", "\t\x03", {ch(9), ch(3)}},
    {"NUL is the extended key 0 3", "\0"s, {ext(3)}},
    {"NUL does not swallow the next key", "\0"s + "1"s, {ext(3), ch('1')}},
    {"e acute in UTF-8", "\xc3\xa9", {ch(130)}},
    {"box line in UTF-8", "\xe2\x94\x80", {ch(196)}},
    // A glyph whose code is a control key's (Ctrl+A 1, Enter 13, Escape 27,
    // Ctrl+Backspace 127) is typed as a key no screen takes, never as that key.
    {"smiley in UTF-8 is no Ctrl+A", "\xe2\x98\xba", {unknown}},
    {"left arrow glyph is no Escape", "\xe2\x86\x90", {unknown}},
    {"eighth note is no Enter", "\xe2\x99\xaa", {unknown}},
    {"inverse bullet is no Backspace", "\xe2\x97\x98", {unknown}},
    {"house is no Ctrl+Backspace", "\xe2\x8c\x82", {unknown}},
    {"section sign is code 21's glyph, no Ctrl+U", "\xc2\xa7", {unknown}},
    {"character outside the code page", "\xe2\x82\xac", {unknown}},
    {"lone byte FF is dropped", "\xff"s + "1", {ch('1')}},
    {"lone continuation bytes are dropped", "\x80\xbf"s + "2", {ch('2')}},
    {"cut-off sequence is dropped", "\xe2\x94"s + "2500\r", {ch('2'), ch('5'), ch('0'), ch('0'), ch(13)}},
    {"cut-off sequence at the end is dropped", "1\xe2\x94", {ch('1')}},
    {"overlong form is dropped", "\xc0\xaf"s + "3", {ch('3')}},
    {"surrogate is dropped", "\xed\xa0\x80"s + "4", {ch('4')}},
    {"past U+10FFFF is dropped", "\xf4\x90\x80\x80"s + "5", {ch('5')}},
    {"four-byte character outside the code page", "\xf0\x9f\x98\x80", {unknown}},
    {"8-bit e acute outside UTF-8", "\xe9", {ch(130)}, false},
    {"8-bit y diaeresis outside UTF-8", "\xff", {ch(152)}, false},
    {"8-bit Alt+1 outside UTF-8 is plus-minus", "\xb1"s + "1", {ch(241), ch('1')}, false},
    {"8-bit CSI outside UTF-8 is ESC [", "\x9b"s + "A", {ext(72)}, false},
};
// The description also becomes the test's name by way of case_name. GoogleTest requires names to
// be unique within an instantiation, so two rows of a table must not end up with the same one.
INSTANTIATE_TEST_SUITE_P(Characters, Decode, ::testing::ValuesIn(characters),
                         [](const auto& info) { return case_name(info.param.what); });

// The number after the semicolon is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4. In ESC [1;6D, 6 - 1
// = 5 is Ctrl and Shift, and the expected 115 is plain Ctrl+Left. Where an extra Escape adds Alt
// to a Ctrl sequence, Alt wins: the result is 155, not 115.
const DecodeCase keys[] = {
    {"lone Escape", "\x1b", {ch(27)}},
    {"two Escapes", "\x1b\x1b", {ch(27), ch(27)}},
    {"cursor keys, normal mode", "\x1b[A\x1b[B\x1b[D\x1b[C", {ext(72), ext(80), ext(75), ext(77)}},
    {"cursor keys, application mode", "\x1bOA\x1bOB\x1bOD\x1bOC", {ext(72), ext(80), ext(75), ext(77)}},
    {"Home in its four forms", "\x1b[H\x1bOH\x1b[1~\x1b[7~", {ext(71), ext(71), ext(71), ext(71)}},
    {"End in its four forms", "\x1b[F\x1bOF\x1b[4~\x1b[8~", {ext(79), ext(79), ext(79), ext(79)}},
    {"Insert Delete PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {ext(82), ext(83), ext(73), ext(81)}},
    {"F1 to F4 in SS3 form", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
    {"F1 to F4 in VT220 form", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {ext(59), ext(60), ext(61), ext(62)}},
    {"F5 to F12",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {ext(63), ext(64), ext(65), ext(66), ext(67), ext(68), ext(133), ext(134)}},
    {"Linux console F1 and F5", "\x1b[[A\x1b[[E", {ext(59), ext(63)}},
    {"Shift+Tab", "\x1b[Z", {ext(15)}},
    {"Ctrl with cursor keys", "\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C", {ext(141), ext(145), ext(115), ext(116)}},
    {"Alt with cursor keys", "\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C", {ext(152), ext(160), ext(155), ext(157)}},
    {"Shift with cursor keys is the cursor key", "\x1b[1;2A\x1b[1;2D", {ext(72), ext(75)}},
    {"Ctrl+Shift is Ctrl", "\x1b[1;6D", {ext(115)}},
    {"Ctrl with Home End PgUp PgDn", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~", {ext(119), ext(117), ext(132), ext(118)}},
    {"Alt with Home End PgUp PgDn", "\x1b[1;3H\x1b[1;3F\x1b[5;3~\x1b[6;3~", {ext(151), ext(159), ext(153), ext(161)}},
    {"Ctrl and Alt with Insert and Delete",
     "\x1b[2;5~\x1b[3;5~\x1b[2;3~\x1b[3;3~",
     {ext(146), ext(147), ext(162), ext(163)}},
    {"Shift Ctrl Alt with F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {ext(84), ext(94), ext(104)}},
    {"Shift Ctrl Alt with F5", "\x1b[15;2~\x1b[15;5~\x1b[15;3~", {ext(88), ext(98), ext(108)}},
    {"Shift Ctrl Alt with F11 and F12",
     "\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~",
     {ext(135), ext(136), ext(137), ext(138), ext(139), ext(140)}},
    {"old xterm's modifier in SS3", "\x1bO5P\x1bO2Q", {ext(94), ext(85)}},
    {"rxvt's Ctrl with cursor keys", "\x1bOa\x1bOd", {ext(141), ext(115)}},
    {"sequence from the terminal's description", "\x1b[2$", {ext(82)}},
    {"keypad digits in application mode", "\x1bOp\x1bOq\x1bOw\x1bOy", {ch('0'), ch('1'), ch('7'), ch('9')}},
    {"keypad point, Enter and operators",
     "\x1bOn\x1bOM\x1bOk\x1bOm\x1bOj\x1bOo",
     {ch('.'), ch(13), ch('+'), ch('-'), ch('*'), ch('/')}},
    {"keypad centre", "\x1b[E", {ext(76)}},
    {"Alt with letters in either case", "\x1bx\x1bX\x1bq\x1bm", {ext(45), ext(45), ext(16), ext(50)}},
    {"Alt with digits", "\x1b"s + "1\x1b"s + "9\x1b"s + "0", {ext(120), ext(128), ext(129)}},
    {"Alt with minus, equals, point", "\x1b-\x1b=\x1b.", {ext(130), ext(131), ext(52)}},
    {"Alt with Enter Backspace Tab", "\x1b\r\x1b\x7f\x1b\t", {ext(28), ext(14), ext(165)}},
    {"Alt with Escape's sequence", "\x1b\x1b[A\x1b\x1b[1;5D", {ext(152), ext(155)}},
    {"Alt with a bracket that starts no sequence", "\x1b[", {ext(26)}},
    {"Alt with O that starts no sequence", "\x1bO", {ext(24)}},
    {"Alt with a character outside the code page", "\x1b\xc3\xa9", {unknown}},
    {"Escape before a broken byte", "\x1b\xff"s + "1", {ch(27), ch('1')}},
    // xterm names SS3 u the keypad centre and SS3 w, y, q, s Home, PgUp, End, PgDn: with Num Lock on they are digits.
    {"keypad 5 7 9 1 3 as xterm's description names them",
     "\x1bOu\x1bOw\x1bOy\x1bOq\x1bOs",
     {ch('5'), ch('7'), ch('9'), ch('1'), ch('3')}},
};
// Both Decode tests run on these rows, so the sequences are also cut in two, for instance between
// ESC and [, where the first piece alone could pass for an Escape key.
INSTANTIATE_TEST_SUITE_P(Keys, Decode, ::testing::ValuesIn(keys),
                         [](const auto& info) { return case_name(info.param.what); });

// A complete or broken key sequence gives exactly one unknown key, while the text of an OSC, DCS,
// APC or PM string gives none, even when cut off. The X10 mouse report takes three more bytes
// after its M, here a space and two exclamation marks, so only the final 1 is typed. A control
// byte that breaks a sequence still counts as itself.
const DecodeCase unknown_sequences[] = {
    {"unknown tilde key", "\x1b[99~", {unknown}},
    {"SGR mouse report", "\x1b[<0;5;5M", {unknown}},
    {"X10 mouse report", "\x1b[M !!1", {unknown, ch('1')}},
    {"device attributes answer", "\x1b[?1;2c", {unknown}},
    {"three parameters", "\x1b[27;5;13~", {unknown}},
    {"intermediate byte", "\x1b[1 q", {unknown}},
    {"unknown SS3 key", "\x1bO~", {unknown}},
    {"keypad digit with Ctrl", "\x1bO5p", {unknown}},
    {"modifier parameter zero", "\x1bO0P\x1b[1;0A", {unknown, unknown}},
    {"unknown key then digits typed", "\x1b[99~12", {unknown, ch('1'), ch('2')}},
    {"sequence broken by Enter", "\x1b[1\r", {unknown, ch(13)}},
    {"sequence broken by Escape", "\x1b[1\x1b[A", {unknown, ext(72)}},
    {"cut-off sequence at the end", "\x1b[1;5", {unknown}},
    {"OSC answer ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07"s + "1", {ch('1')}},
    {"OSC answer ended by ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\"s + "2", {ch('2')}},
    {"DCS answer", "\x1bP1$r0m\x1b\\"s + "3", {ch('3')}},
    {"APC and PM strings", "\x1b_Gi=1;OK\x1b\\\x1b^note\x07"s + "4", {ch('4')}},
    {"string broken by an escape sequence", "\x1b]junk\x1b[A", {ext(72)}},
    {"cut-off string", "\x1b]11;rgb:00", {}},
};
INSTANTIATE_TEST_SUITE_P(Unknown, Decode, ::testing::ValuesIn(unknown_sequences),
                         [](const auto& info) { return case_name(info.param.what); });

// The C1 introducers are their 7-bit forms: as UTF-8, and as single bytes outside a UTF-8 locale.
const DecodeCase c1_controls[] = {
    {"CSI in UTF-8 is ESC [",
     "\xc2\x9b"
     "A\xc2\x9b"
     "5~",
     {ext(72), ext(73)}},
    {"SS3 in UTF-8 is ESC O", "\xc2\x8fP\xc2\x8fu", {ext(59), ch('5')}},
    {"unknown CSI in UTF-8 types nothing",
     "\xc2\x9b"
     "1234;5678;9q"
     "7",
     {unknown, ch('7')}},
    {"OSC in UTF-8 ended by ST",
     "\xc2\x9d"
     "11;rgb:0000/0000/0000\xc2\x9c"
     "1",
     {ch('1')}},
    {"DCS in UTF-8 ended by BEL",
     "\xc2\x90"
     "1$r0m\x07"
     "2",
     {ch('2')}},
    {"SOS PM APC in UTF-8",
     "\xc2\x98"
     "a\x07\xc2\x9e"
     "b\x07\xc2\x9f"
     "c\x07"
     "3",
     {ch('3')}},
    {"CSI outside UTF-8",
     "\x9b"
     "5~\x9b"
     "99~"
     "4",
     {ext(73), unknown, ch('4')},
     false},
    {"SS3 outside UTF-8", "\x8fq\x8fM", {ch('1'), ch(13)}, false},
    {"OSC outside UTF-8 ended by ST",
     "\x9d"
     "11;rgb:0/0/0\x9c"
     "5",
     {ch('5')},
     false},
    {"DCS outside UTF-8 ended by BEL",
     "\x90"
     "junk\x07"
     "6",
     {ch('6')},
     false},
};
// In UTF-8 a C1 control takes two bytes, so the split test also cuts between C2 and the byte that
// names the control. The half character has to be held until the rest comes.
INSTANTIATE_TEST_SUITE_P(C1, Decode, ::testing::ValuesIn(c1_controls),
                         [](const auto& info) { return case_name(info.param.what); });

// Fixes the exact edge of the wait. An Escape fed at 1000 is still held at 1099 and given at 1100,
// so the limit itself counts as over.
TEST(DecodeOnTheClock, LoneEscapeArrivesOnceTheWaitIsOver)
{
    KeyDecoder decoder(true);
    decoder.feed("\x1b", 1000);
    EXPECT_FALSE(decoder.next(1000));
    // wait_ms gives the time that remains, counted from the feed: 100 at 1000 and 90 at 1010. A
    // caller can sleep that long before asking again.
    EXPECT_EQ(decoder.wait_ms(1000), KeyDecoder::escape_wait_ms);
    EXPECT_EQ(decoder.wait_ms(1010), KeyDecoder::escape_wait_ms - 10);
    EXPECT_FALSE(decoder.next(1000 + KeyDecoder::escape_wait_ms - 1));
    EXPECT_EQ(decoder.next(1000 + KeyDecoder::escape_wait_ms), ch(27));
    EXPECT_EQ(decoder.wait_ms(1000 + KeyDecoder::escape_wait_ms + 1), -1);
    // The checks above are written relative to the constant and would pass with another value.
    // This one pins it, since the 10 ms and 1000 ms steps of the other tests rely on its size.
    EXPECT_EQ(KeyDecoder::escape_wait_ms, 100);
}

// The same two bytes give one key or two depending only on the times passed to feed(), not on when
// next() is called.
TEST(DecodeOnTheClock, EscapeAndALetterTogetherAreAltAndApartTwoKeys)
{
    KeyDecoder together(true);
    together.feed("\x1b", 0);
    together.feed("x", 5);
    EXPECT_EQ(together.next(5), ext(45));

    // The letter came after the wait: Escape, then the letter, even if nobody asked in between.
    KeyDecoder apart(true);
    apart.feed("\x1b", 0);
    // This is 115 ms after the Escape, past the wait. No call to next() falls between the two
    // feeds, so the decoder has to notice from the feed times alone that the Escape was finished.
    const int later = KeyDecoder::escape_wait_ms + 15;
    apart.feed("x", later);
    EXPECT_EQ(apart.next(later), ch(27));
    EXPECT_EQ(apart.next(later), ch('x'));
    EXPECT_FALSE(apart.next(later));
}

// Only the open sequence is held back. The digits before it come out at time 0, and the tail fed
// at 3 completes ESC [1;5D, which is Ctrl+Left, 115.
TEST(DecodeOnTheClock, KeysBeforeAnUnfinishedSequenceArriveAtOnce)
{
    KeyDecoder decoder(true);
    decoder.feed("12\x1b[1;", 0);
    EXPECT_EQ(decoder.next(0), ch('1'));
    EXPECT_EQ(decoder.next(0), ch('2'));
    EXPECT_FALSE(decoder.next(0));
    decoder.feed("5D", 3);
    EXPECT_EQ(decoder.next(3), ext(115));
}

TEST(DecodeOnTheClock, ASequenceTooLongForAnyKeyIsGivenUpWithoutWaiting)
{
    KeyDecoder decoder(true);
    // Feeding and asking happen at the same time 0, so the wait cannot be what ends the sequence.
    // Its length of 302 bytes must do it.
    decoder.feed("\x1b[" + std::string(300, '1'), 0);
    EXPECT_EQ(decoder.next(0), unknown);
}

// Long sequences and sequences split by pauses longer than the wait: the given-up
// head is one unknown key, and its tail, however long, types nothing.
struct TailCase {
    const char* what;
    std::vector<std::string> pieces;  // fed a second apart
    std::vector<PcKey> keys;
    bool utf8 = true;
};
void PrintTo(const TailCase& c, std::ostream* os) { *os << c.what; }

// A fixture of its own, because these cases need several pieces and a clock that runs past the
// wait between them, the opposite of what Decode sets up.
class Tail : public ::testing::TestWithParam<TailCase> {};

TEST_P(Tail, TypesNothingOfASequence)
{
    const TailCase& c = GetParam();
    KeyDecoder decoder(c.utf8);
    std::vector<PcKey> keys;
    std::int64_t now = 0;
    for (const std::string& piece : c.pieces) {
        decoder.feed(piece, now);
        // The clock moves before the keys are taken, so the head of a split sequence is given up
        // before its tail is fed. With the two steps swapped, the head would still be pending when
        // the next piece came in.
        now += 1000;
        while (std::optional<PcKey> key = decoder.next(now))
            keys.push_back(*key);
    }
    EXPECT_EQ(shown(keys), shown(c.keys));
    EXPECT_EQ(decoder.wait_ms(now), -1);
}

// What the head gives depends on where the cut falls. ESC [ alone is Alt+[ (26) and ESC O is Alt+O
// (24), a head with parameters is the unknown key, and the start of a string is nothing. The tail
// is then swallowed up to its final byte, so in "~4" only the 4 is typed, unless a control byte or
// a new Escape breaks it off.
const TailCase tails[] = {
    {"CSI of 4000 digits", {"\x1b[" + std::string(4000, '7') + "~", "1"}, {unknown, ch('1')}},
    {"CSI of 4000 digits in pieces",
     {"\x1b[" + std::string(1500, '7'), std::string(1500, '8'), std::string(1000, '9') + "~2"},
     {unknown, ch('2')}},
    {"PgUp split after ESC [", {"\x1b[", "5~", "3"}, {ext(26), ch('3')}},
    {"PgUp split after the digit", {"\x1b[5", "~4"}, {unknown, ch('4')}},
    {"modified key split in the parameters", {"\x1b[1;", "5D5"}, {unknown, ch('5')}},
    {"SS3 split after ESC O", {"\x1bO", "q6"}, {ext(24), ch('6')}},
    {"tail broken by Enter is Enter", {"\x1b[12", "34\r"}, {unknown, ch(13)}},
    {"tail broken by a new sequence", {"\x1b[12", "3\x1b[A"}, {unknown, ext(72)}},
    {"OSC of 5000 bytes", {"\x1b]11;" + std::string(5000, '0') + "\x07" + "7"}, {ch('7')}},
    {"OSC split in its text", {"\x1b]11;rgb:00", "00/0000/0000\x1b\\8"}, {ch('8')}},
    {"DCS split",
     {"\x1bP1$r", "0m\x07"
                  "1"},
     {ch('1')}},
    {"C1 CSI split in UTF-8",
     {"\xc2\x9b"
      "12",
      "34~2"},
     {unknown, ch('2')}},
    {"C1 OSC split outside UTF-8",
     {"\x9d"
      "11;rg",
      "b:0\x9c"
      "3"},
     {ch('3')},
     false},
};
INSTANTIATE_TEST_SUITE_P(Decoder, Tail, ::testing::ValuesIn(tails),
                         [](const auto& info) { return case_name(info.param.what); });

TEST(DecodeOnTheClock, TheWaitCanBeSetAsEscdelayDoes)
{
    // The third argument replaces the default wait. The pause of 250 ms would end the sequence
    // under the default 100 but falls inside 300, so both halves make one PgUp.
    KeyDecoder decoder(true, {}, 300);
    decoder.feed("\x1b", 0);
    EXPECT_EQ(decoder.wait_ms(0), 300);
    // 299 is the last millisecond at which the Escape is held. Asking takes nothing out, so the
    // bytes fed next still find it pending.
    EXPECT_FALSE(decoder.next(299));
    decoder.feed("[5~", 250);  // a PgUp split by a 250 ms pause
    EXPECT_EQ(decoder.next(250), ext(73));
}

TEST(Decoder, AnswerThatTheTerminalKnowsSynchronizedOutputIsNoKey)
{
    KeyDecoder knows(true);
    // This is a terminal's report on private mode 2026. The value 2 means the mode is known but
    // currently off, which is enough to announce support. Unlike the device attributes answer, it
    // gives no unknown key, and the 1 right after it shows that the report ends at its y.
    knows.feed("\x1b[?2026;2$y1", 0);
    EXPECT_EQ(knows.next(0), ch('1'));
    EXPECT_FALSE(knows.next(0));
    EXPECT_TRUE(knows.announces_synchronized_output());

    KeyDecoder does_not(true);
    // The value 0 says that the terminal does not recognize the mode, so the report is still
    // swallowed but must not set the flag.
    does_not.feed("\x1b[?2026;0$y", 0);
    EXPECT_FALSE(does_not.next(0));
    EXPECT_FALSE(does_not.announces_synchronized_output());
}

// Random bytes, rich in the bytes that start and end sequences, in random
// pieces at random times: the decoder never fails, never holds bytes past
// its wait, and gives no more keys than bytes, each one a key a PC can give.
// TARROWBY_FUZZ_SEEDS sets a longer run by hand.
TEST(DecodeFuzz, RandomBytesAlwaysDecodeAndNeverStall)
{
    const char* asked = std::getenv("TARROWBY_FUZZ_SEEDS");
    // A byte that stands here more than once is drawn more often, which is why ESC is repeated.
    // The NUL has its own literal with the s suffix to keep it from ending the string.
    const std::string alphabet =
        "\x1b\x1b\x1b[[O]P_^\\\x07;;0123456789~ABCDHMPZapqy\r\x7f"s + "\xc3\xa9\xe2\x94\x80\xff\x80"s + "\0"s + "x.?<";
    long total_bytes = 0;
    long total_keys = 0;
    const int seeds = asked != nullptr ? std::atoi(asked) : 200;
    for (int seed = 1; seed <= seeds; ++seed) {
        // The standard fixes the numbers mt19937 gives for a seed, and the code reduces them with
        // % instead of a library distribution, whose results may differ between libraries. A seed
        // named in a failure therefore replays the same input.
        std::mt19937 random(static_cast<unsigned>(seed));
        // Seeds divisible by 4 run outside UTF-8, which makes 50 of the default 200.
        KeyDecoder decoder(seed % 4 != 0, known);
        std::int64_t now = 0;
        long bytes = 0;
        long keys = 0;
        for (int read = 0; read < 400; ++read) {
            std::string piece;
            int length = static_cast<int>(random() % 24) + 1;
            // About one byte in eight is drawn from the full range 0 to 255, so bytes outside the
            // alphabet turn up as well.
            for (int i = 0; i < length; ++i)
                piece += random() % 8 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
            decoder.feed(piece, now);
            bytes += length;
            while (std::optional<PcKey> key = decoder.next(now)) {
                ++keys;
                // Exactly one of the two fields is set and lies in 1 to 255, the shape that ch()
                // and ext() build.
                ASSERT_TRUE((key->code > 0 && key->code < 256 && key->scan_code == 0) ||
                            (key->code == 0 && key->scan_code > 0 && key->scan_code < 256))
                    << "seed " << seed;
            }
            int wait = decoder.wait_ms(now);
            // Checked after the loop has taken what is ready, so this is the wait for a sequence
            // still open, or -1 for none.
            ASSERT_LE(wait, KeyDecoder::escape_wait_ms) << "seed " << seed;
            // A pause is 0 to 39 ms, shorter than the wait, so a sequence left open by one read
            // can be continued by the next.
            now += random() % 40;
        }
        // As in keys_of, the clock passes the wait so that an open sequence at the end of the
        // input is settled before the last check.
        now += KeyDecoder::escape_wait_ms;
        while (decoder.next(now))
            ++keys;
        ASSERT_EQ(decoder.wait_ms(now), -1) << "seed " << seed << " left bytes undecoded";
        // Even a lone Escape costs one byte, so more keys than bytes would mean that some byte was
        // decoded twice.
        ASSERT_LE(keys, bytes) << "seed " << seed;
        total_bytes += bytes;
        total_keys += keys;
    }
    RecordProperty("seeds", seeds);
    RecordProperty("bytes", std::to_string(total_bytes));
    RecordProperty("keys", std::to_string(total_keys));
    // The totals show how much a run decoded, which helps when the number of seeds is set by hand.
    std::printf("fuzz: %d seeds, %ld bytes, %ld keys\n", seeds, total_bytes, total_keys);
}
}  // namespace

}  // namespace tarrowby
