/*
 * Writes a PDF in one pass, keeping only each object's byte offset. Reserve hands out numbers,
 * starting at 1 because slot 0 is the free-list head. Object and Stream record the offset at which
 * each numbered object begins. Close writes the xref table from those offsets and the trailer.
 */
#include "host/pdf/PdfFile.h"

#include <cerrno>
#include <cstring>

// Closes a file that Close did not finish; it then has no xref table or trailer.
CPdfFile::~CPdfFile()
{
    if (file_)
        std::fclose(file_);
}

bool CPdfFile::Open(const std::string& path, const std::string& version, const std::string& headerText, std::string* error)
{
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        *error = "cannot write the PDF '" + path + "': " + std::strerror(errno);
        return false;
    }
    path_ = path;
    // The second line's bytes above 127 tell a reader the file is binary.
    Put("%PDF-" + version + "\n%\xbf\xf7\xa2\xfe\n" + headerText);
    return true;
}

// Any number reserved must be written before Close, or Close fails.
int CPdfFile::Reserve()
{
    offsets_.push_back(-1);
    return static_cast<int>(offsets_.size() - 1);
}

// Only the first errno is kept; written_ still advances, so later offsets stay consistent with
// what was meant to be written.
void CPdfFile::Put(const char* data, std::size_t size)
{
    if (size > 0 && std::fwrite(data, 1, size, file_) != size && failure_ == 0)
        failure_ = errno != 0 ? errno : EIO;
    written_ += static_cast<long long>(size);
}

void CPdfFile::Begin(int number)
{
    offsets_[static_cast<std::size_t>(number)] = written_;
    Put(std::to_string(number) + " 0 obj\n");
}

void CPdfFile::Object(int number, const std::string& body)
{
    Begin(number);
    Put(body + "\nendobj\n");
}

// "<< /Filter /FlateDecode >>" becomes "<< /Filter /FlateDecode  /Length 42 >>" for 42 bytes of
// data.
void CPdfFile::Stream(int number, const std::string& dictionary, const unsigned char* data, std::size_t size)
{
    Begin(number);
    // The dictionary ends in ">>": the Length goes in before it.
    Put(dictionary.substr(0, dictionary.size() - 2) + " /Length " + std::to_string(size) + " >>\nstream\n");
    Put(reinterpret_cast<const char*>(data), size);
    Put("\nendstream\nendobj\n");
}

bool CPdfFile::Close(int root, int info, std::string* error)
{
    for (std::size_t number = 1; number < offsets_.size(); ++number)
        if (offsets_[number] < 0) {
            *error = "the PDF's object " + std::to_string(number) + " was never written";
            return false;
        }
    const long long table = written_;
    // One subsection from object 0, whose entry is the free-list head with generation 65535.
    Put("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
    char entry[24];
    for (std::size_t number = 1; number < offsets_.size(); ++number) {
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", offsets_[number]);
        // Every xref entry must be exactly 20 bytes, and the format produces 10+1+5+1+1+1+1 of
        // them.
        Put(entry, 20);
    }
    // startxref gives the table's offset, taken before the table was written.
    Put("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + std::to_string(root) + " 0 R" +
        (info > 0 ? " /Info " + std::to_string(info) + " 0 R" : std::string()) + " >>\nstartxref\n" + std::to_string(table) +
        "\n%%EOF\n");
    // A failing fclose can be the first sign of a lost write, so it is recorded like a write
    // failure.
    if (std::fclose(file_) != 0 && failure_ == 0)
        failure_ = errno != 0 ? errno : EIO;
    file_ = nullptr;
    if (failure_ != 0) {
        *error = "cannot write the PDF '" + path_ + "': " + std::strerror(failure_);
        return false;
    }
    return true;
}
