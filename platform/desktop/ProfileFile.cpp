/*
 * Reads and rewrites INI-style text files line by line. Both public functions load the file
 * through ReadLines and recognise headers through SectionName. The writer finds the key, or the
 * end of its section, and edits the vector of lines. It then writes the whole text to a ".new"
 * sibling and renames that sibling over the original.
 */
#include "platform/desktop/ProfileFile.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool HoldsLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool ReadLines(const std::string& path, std::vector<std::string>* lines)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // getline drops the '\n', and a last line without one is still read; the '\r' is stripped so
    // that CRLF files compare like LF ones.
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines->push_back(std::move(line));
    }
    // Reaching the end sets failbit, not badbit, so only a real read error makes this false.
    return !file.bad();
}

// "[name]" gives name; other lines give nothing.
bool SectionName(const std::string& line, std::string* name)
{
    // "[]" passes with an empty name; a line with spaces around the brackets is not a header.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return false;
    *name = line.substr(1, line.size() - 2);
    return true;
}

HRESULT LastError() { return HresultFromErrno(errno); }

HRESULT WriteWhole(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        // A write interrupted by a signal is retried, and a short write goes on from done until
        // every byte is out.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return LastError();
        done += static_cast<std::size_t>(n);
    }
    return S_OK;
}

} // namespace

HRESULT WritePrivateProfileStringW(const std::string& section, const std::string& key, const std::string& value,
                                   const std::string& path)
{
    // These checks keep every part on one line and unambiguous when read back: a ']' would end the
    // header early, and an '=' would split the key.
    if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value) ||
        section.find(']') != std::string::npos || key.find('=') != std::string::npos || key.empty())
        return E_INVALIDARG;
    std::vector<std::string> lines;
    struct stat info {};
    // A path that cannot be stat'ed is treated as a missing file, so lines stays empty and the
    // file is created.
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists && !ReadLines(path, &lines))
        return LastError();

    // Where the key is, or where the section ends.
    bool inSection = false;
    std::size_t insertAt = lines.size();
    bool found = false, sectionSeen = false;
    // Only the first matching section is searched: the next header after it ends the search, and
    // insertAt is set to that header so a new key lands just before it. When the section is last,
    // insertAt stays lines.size().
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::string name; SectionName(lines[i], &name)) {
            if (inSection) {
                insertAt = i;
                break;
            }
            inSection = name == section;
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        // Comparing against key + "=" avoids prefix matches: for key "ab", the line "abc=1"
        // compares "abc" with "ab=" and differs.
        if (inSection && lines[i].compare(0, key.size() + 1, key + "=") == 0) {
            lines[i] = key + "=" + value;
            found = true;
            break;
        }
    }
    if (!found) {
        std::vector<std::string> added;
        if (!sectionSeen)
            added.push_back("[" + section + "]");
        added.push_back(key + "=" + value);
        // An unseen section is appended with its header at the end of the file; a seen one gets
        // the key at insertAt.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionSeen ? insertAt : lines.size()),
                     added.begin(), added.end());
    }

    std::string text;
    // Every line, the last included, ends in '\n', so the rewritten file always uses LF line ends.
    for (const std::string& line : lines)
        text += line + "\n";
    const std::string sibling = path + ".new";
    // An existing file keeps its permission bits; a new one gets 0600.
    const mode_t mode = exists ? (info.st_mode & 0777) : 0600;
    // O_EXCL makes open fail when a sibling of that name already exists, and that errno is
    // returned.
    const int fd = open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return LastError();
    HRESULT hr = WriteWhole(fd, text);
    if (close(fd) != 0 && SUCCEEDED(hr))
        hr = LastError();
    // rename runs only after the write and the close both succeed; on any failure the sibling is
    // removed and the original is left as it was.
    if (SUCCEEDED(hr) && rename(sibling.c_str(), path.c_str()) != 0)
        hr = LastError();
    if (FAILED(hr))
        unlink(sibling.c_str());
    return hr;
}

bool ReadPrivateProfileSection(const std::string& section, const std::string& path,
                               std::vector<std::pair<std::string, std::string>>* entries)
{
    std::vector<std::string> lines;
    if (!ReadLines(path, &lines))
        return false;
    bool inSection = false;
    for (const std::string& line : lines) {
        if (std::string name; SectionName(line, &name)) {
            inSection = name == section;
            continue;
        }
        // Splitting at the first '=' lets a value hold '='. Lines without '=' are skipped, and a
        // key that appears twice is returned twice.
        const std::size_t equals = line.find('=');
        if (inSection && equals != std::string::npos)
            entries->emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return true;
}
