/*
 * Turns a stream of bytes into checked lines through a chain of pulls: next_line asks byte for
 * UTF-8, byte asks raw_byte for undecoded input, and raw_byte refills a buffer from a source
 * function. Each constructor differs only in the source it installs: memory, a POSIX descriptor or
 * a Windows stream. The encoding is settled at the first byte and then kept, so the stages share
 * one forward-only position. Failures to open or read and bytes that are no text end in
 * MeasurementError. Standard input is gathered whole by a separate function that shares the pipe
 * wait.
 */
#include "drivers/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "drivers/measurement.h"
#include "types/printed.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarrowby {

namespace {
constexpr std::size_t chunk = 64 * 1024;
// How long a named pipe that no program writes to is waited for.
constexpr int pipe_wait_ms = 2000;

[[noreturn]] void cannot_read(const std::string& file, int error)
{
    // An error of 0, where no cause was recorded, is reported as EIO, so the message never says
    // "Success".
    throw MeasurementError(shown(file, 60) + ": cannot be read: " + std::strerror(error != 0 ? error : EIO));
}

#ifndef _WIN32
// Opened without waiting for a writer, as a named pipe's open would, then
// read with waits as any file is.
std::shared_ptr<int> opened(const std::string& file, bool& named_pipe)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        cannot_read(file, errno);
    // The descriptor gets its owner before the checks below, so that a throw from any of them
    // closes it.
    auto handle = std::shared_ptr<int>(new int(fd), [](int* fd) {
        ::close(*fd);
        delete fd;
    });
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        cannot_read(file, errno);
    if (S_ISDIR(status.st_mode))
        throw MeasurementError(shown(file, 60) + ": cannot be read: it is a folder");
    // Only the open had to be non-blocking. The flag is cleared again so that a read waits for
    // data instead of failing with EAGAIN.
    named_pipe = S_ISFIFO(status.st_mode);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return handle;
}

// Whether a pipe has bytes, or its end, within the wait: a writer that
// stops for longer is taken for one that has gone, as one that never came.
bool writer_came(int fd)
{
    pollfd wait{fd, POLLIN, 0};
    int ready;
    // A signal restarts the full wait, so the total may exceed pipe_wait_ms. A timeout gives 0 and
    // a failed poll a negative number; both count as no writer.
    while ((ready = ::poll(&wait, 1, pipe_wait_ms)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}
#endif
}

TextFile::TextFile(Source source, const std::string& file) : file_(file), source_(std::move(source)) {}

// Only the view is captured, not the characters: the text must outlive this object. Copying and
// then dropping what was copied makes the source return 0 once the view is empty.
TextFile::TextFile(std::string_view text, const std::string& file)
    : TextFile(
          [text](char* into, std::size_t most) mutable {
              std::size_t taken = text.copy(into, most);
              text.remove_prefix(taken);
              return taken;
          },
          file)
{}

#ifndef _WIN32
TextFile::TextFile(const std::string& file) : file_(file)
{
    bool named_pipe = false;
    std::shared_ptr<int> handle = opened(file, named_pipe);
    handle_ = handle;
    bool started = false;
    source_ = [handle, named_pipe, started, file, sent = false](char* into, std::size_t most) mutable -> std::size_t {
        for (;;) {
            if (named_pipe && !writer_came(*handle))
                throw MeasurementError(shown(file, 60) + (sent
                                                              ? ": a named pipe whose writer sent nothing for 2 seconds"
                                                              : ": a named pipe that no program writes to"));
            ssize_t got = ::read(*handle, into, most);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                cannot_read(file, errno);
            // A first read of 0 bytes from a pipe may only mean that no writer has sent anything
            // yet. It is waited for once more; with started set, a second 0 is taken as the end.
            if (got == 0 && named_pipe && !started) {
                started = true;
                if (!writer_came(*handle))
                    throw MeasurementError(shown(file, 60) + ": a named pipe that no program writes to");
                continue;
            }
            started = true;
            sent = sent || got > 0;
            return static_cast<std::size_t>(got);
        }
    };
}
#else
TextFile::TextFile(const std::string& file) : file_(file)
{
    // The name is UTF-8; as a path it opens the file of that name.
    std::filesystem::path path(std::u8string(file.begin(), file.end()));
    std::error_code unused;
    if (std::filesystem::is_directory(path, unused))
        throw MeasurementError(shown(file, 60) + ": cannot be read: it is a folder");
    // Cleared so that a failed open can't report an error left by an earlier call.
    errno = 0;
    auto stream = std::make_shared<std::ifstream>(path, std::ios::binary);
    if (!*stream)
        cannot_read(file, errno);
    handle_ = stream;
    source_ = [stream](char* into, std::size_t most) {
        stream->read(into, static_cast<std::streamsize>(most));
        return static_cast<std::size_t>(stream->gcount());
    };
}
#endif

TextFile::~TextFile() = default;

#ifndef _WIN32
std::optional<std::string> read_standard_input(std::size_t most)
{
    struct stat status {};
    // Only pipes and sockets get the time limit; a terminal or a regular file is read with plain
    // blocking reads.
    bool waited = ::fstat(STDIN_FILENO, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
    std::string input;
    char chunk[65536];
    for (;;) {
        if (waited && !writer_came(STDIN_FILENO))
            throw MeasurementError("standard input: its writer sent nothing for 2 seconds");
        ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            cannot_read("standard input", errno);
        if (got == 0)
            return input;
        input.append(chunk, static_cast<std::size_t>(got));
        // Checked after each append, so input of exactly `most` bytes is still returned, and
        // memory passes the limit by at most one chunk.
        if (input.size() > most)
            return std::nullopt;
    }
}
#else
std::optional<std::string> read_standard_input(std::size_t most)
{
    std::string input;
    char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) {
        input.append(chunk, got);
        if (input.size() > most)
            return std::nullopt;
    }
    return input;
}
#endif

void TextFile::refuse(const std::string& what) const
{
    throw MeasurementError(shown(file_, 60) + ": line " + std::to_string(number_) + ": " + what);
}

int TextFile::raw_byte()
{
    // The end isn't remembered here: a further call asks the source again, so a source must go on
    // returning 0 after its end.
    if (at_ == buffer_.size()) {
        buffer_.resize(chunk);
        buffer_.resize(source_(buffer_.data(), chunk));
        at_ = 0;
        if (buffer_.empty())
            return -1;
    }
    // Through unsigned char, so that a byte 0xff is 255 and can't be mistaken for the end, -1.
    return static_cast<unsigned char>(buffer_[at_++]);
}

void TextFile::take_byte_order_mark()
{
    int first = raw_byte(), second = first < 0 ? -1 : raw_byte();
    if (first == 0xff && second == 0xfe)
        encoding_ = Encoding::utf16le;
    else if (first == 0xfe && second == 0xff)
        encoding_ = Encoding::utf16be;
    else {
        encoding_ = Encoding::utf8;
        // Read only once UTF-16 is ruled out: after a two-byte mark, this byte already belongs to
        // the first character.
        int third = second < 0 ? -1 : raw_byte();
        if (first == 0xef && second == 0xbb && third == 0xbf)
            return;
        // Not a mark: its bytes are the text's first.
        for (int b : {first, second, third})
            if (b >= 0)
                decoded_ += static_cast<char>(b);
    }
}

// The next byte of the text as UTF-8, or -1 at its end.
int TextFile::byte()
{
    if (encoding_ == Encoding::unknown)
        take_byte_order_mark();
    // Pending bytes go first, whatever the encoding: the tail of a UTF-16 character, or the
    // opening bytes that turned out to be no mark.
    if (decoded_at_ < decoded_.size())
        return static_cast<unsigned char>(decoded_[decoded_at_++]);
    decoded_.clear();
    decoded_at_ = 0;
    if (encoding_ == Encoding::utf8)
        return raw_byte();
    auto unit = [this]() -> long {
        // An odd byte left at the end makes no unit and counts as the end.
        int a = raw_byte(), b = a < 0 ? -1 : raw_byte();
        if (b < 0)
            return -1;
        return encoding_ == Encoding::utf16le ? b << 8 | a : a << 8 | b;
    };
    long code = unit();
    if (code < 0)
        return -1;
    if (code >= 0xd800 && code <= 0xdbff) {
        long low = unit();
        // A surrogate pair joins into one character: 0xd83d 0xde00 gives 0x10000 + (0x3d << 10) +
        // 0x200 = 0x1f600. A half without its partner becomes U+FFFD.
        code = low >= 0xdc00 && low <= 0xdfff ? 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00) : 0xfffd;
    } else if (code >= 0xdc00 && code <= 0xdfff)
        code = 0xfffd;
    if (code < 0x80)
        return static_cast<int>(code);
    // The lead byte is returned at once and the rest wait in decoded_, built from the last byte
    // forwards. U+20AC takes 3 bytes: 0xac then 0x82 are put at the front, and 0xe0 | 2 = 0xe2 is
    // returned.
    int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    for (int i = length - 1; i > 0; --i)
        decoded_.insert(decoded_.begin(), static_cast<char>(0x80 | ((code >> (6 * (length - 1 - i))) & 0x3f)));
    static const int leads[] = {0, 0, 0xc0, 0xe0, 0xf0};
    return leads[length] | static_cast<int>(code >> (6 * (length - 1)));
}

// After DOS's end-of-file mark only more of it may follow (as a record's padding), up to a line's length;
// anything else makes it a byte of data that is no text.
void TextFile::end_after_mark()
{
    // The count bounds an endless run of marks, which would otherwise never return.
    for (std::size_t padding = 0;; ++padding) {
        int c = byte();
        if (c < 0)
            return;
        if (c != 0x1a || padding >= longest_line)
            refuse("binary data (a byte 0x1a before the end), not text");
    }
}

bool TextFile::next_line(std::string& line)
{
    line.clear();
    if (ended_)
        return false;
    // Counted before reading, so that a refusal names the line being read.
    ++number_;
    for (;;) {
        int c = byte();
        if (c == 0x1a)  // DOS's mark of the end, which may be padded out with more of it
            end_after_mark();
        if (c < 0 || c == 0x1a) {
            ended_ = true;
            // A last line without an ending is still given; the next call then returns false.
            return !line.empty();
        }
        // A CR ends its line at once, without looking ahead, and the flag lasts into the next
        // call, which drops an LF found first. So "a\r\nb" gives "a" and "b" with no blank line
        // between.
        bool lf_of_crlf = c == '\n' && after_cr_ && line.empty();
        after_cr_ = c == '\r';
        if (lf_of_crlf)
            continue;
        if (c == '\n' || c == '\r')
            return true;
        // Zero bytes are refused here too, which stops ASCII text in UTF-16 without a mark. Bytes
        // from 0x80 up pass without a check that they form valid UTF-8.
        if ((c < 0x20 && c != '\t' && c != '\v' && c != '\f') || c == 0x7f)
            refuse(printed("binary data (a byte 0x%02x), not text", c));
        // Counts UTF-8 bytes, not characters, and comes before the append: a line of exactly 65536
        // bytes is accepted.
        if (line.size() >= longest_line)
            refuse("longer than 64 KiB, which no line of a measurement is");
        line += static_cast<char>(c);
    }
}

}  // namespace tarrowby
