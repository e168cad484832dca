// A driver file's text, one line at a time, as measuring programs on every
// system write it: UTF-8 (with or without a byte-order mark) or UTF-16 with
// one, lines ending in LF, CRLF or CR alone, a DOS end-of-file mark (Ctrl-Z)
// ending the text. A line longer than any measurement's and bytes that no
// text holds are refused, so that an endless stream (/dev/zero) is refused
// as soon as it shows what it is, in memory of one line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarrowby {

// Standard input read to its end, or nullopt past `most` bytes. From a pipe
// as a named pipe is read: a writer that sends nothing for 2 seconds has
// gone (MeasurementError). From a terminal a person types, without a limit.
std::optional<std::string> read_standard_input(std::size_t most);

class TextFile {
public:
    static constexpr std::size_t longest_line = 64 * 1024;

    // Opens the file of this name (UTF-8). A named pipe is read as a file once
    // a program writes to it; one that no program opens to write within 2
    // seconds is refused, and so is one whose writer then sends nothing for 2.
    // Throws MeasurementError where it cannot be read.
    explicit TextFile(const std::string& file);
    // Text in memory, named `file` in messages.
    TextFile(std::string_view text, const std::string& file);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // The next line without its ending; false at the end of the text.
    // Throws MeasurementError for a line too long or bytes that are no text.
    bool next_line(std::string& line);
    // The number of the line last given, from 1.
    std::uint64_t line_number() const { return number_; }

private:
    using Source = std::function<std::size_t(char* into, std::size_t most)>;  // 0 at the end
    TextFile(Source source, const std::string& file);

    std::string file_;
    Source source_;
    std::shared_ptr<void> handle_;  // what the source reads from, closed with the file
    std::string buffer_;
    std::size_t at_ = 0;
    enum class Encoding { unknown, utf8, utf16le, utf16be } encoding_ = Encoding::unknown;
    std::string decoded_;  // UTF-8 of a UTF-16 character not yet given
    std::size_t decoded_at_ = 0;
    std::uint64_t number_ = 0;
    bool after_cr_ = false;
    bool ended_ = false;

    int raw_byte();
    int byte();
    void take_byte_order_mark();
    void end_after_mark();
    [[noreturn]] void refuse(const std::string& what) const;
};

}  // namespace tarrowby
