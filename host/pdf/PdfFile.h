#pragma once
// A PDF file written object by object, front to back: the header, the objects as they come (any
// order of numbers), then the cross-reference table and the trailer. Nothing is kept but each
// object's offset, so a file of any length costs a few bytes an object.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class CPdfFile {
public:
    CPdfFile() = default;
    CPdfFile(const CPdfFile&) = delete;
    CPdfFile& operator=(const CPdfFile&) = delete;
    ~CPdfFile();

    // Creates path and writes the header line of version ("1.5") and headerText (comment lines,
    // each ending in a newline). False with *error when the file cannot be made.
    bool Open(const std::string& path, const std::string& version, const std::string& headerText, std::string* error);
    // A number for an object not yet written.
    int Reserve();
    // Writes object number: body is its value ("<< /Type /Catalog ... >>").
    void Object(int number, const std::string& body);
    // Writes stream number: dictionary without its Length, then data as it is (still encoded).
    void Stream(int number, const std::string& dictionary, const unsigned char* data, std::size_t size);
    // Writes the cross-reference table and the trailer naming root and info (0: none), and closes
    // the file. False with *error when an object was reserved and never written, or writing failed.
    bool Close(int root, int info, std::string* error);

private:
    void Put(const char* data, std::size_t size);
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    void Begin(int number);

    std::FILE* file_ = nullptr;
    std::string path_;
    long long written_ = 0;
    int failure_ = 0;  // the first write's errno that failed
    std::vector<long long> offsets_ = {0};  // by object number; -1: reserved, not yet written
};
