#include "host/pdf/PdfWriter.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <unistd.h>

#include "host/pdf/PdfFile.h"

namespace {

// A page written, kept to be named in the page tree and given again for a copy.
struct WrittenPage {
    int number;
    std::string dictionary;
};

// Copies the pages of one part, with everything they use, into the file under new numbers; the
// page tree and the catalog are the joined file's own. A part's objects are read through libqpdf
// and freed with it, so the join holds one part at a time.
class CPartCopier {
public:
    CPartCopier(CPdfFile& file, int pageTree) : file_(file), pageTree_(pageTree) {}

    // Appends the part's pages to *pages; with info, also copies the part's document information
    // (its trailer's Info) and returns its number, else (or without one) 0.
    int Copy(QPDF& part, bool info, std::vector<WrittenPage>* pages)
    {
        numbers_.clear();
        QPDFPageDocumentHelper document(part);
        // A page gets what it inherits from the part's page tree, which is not copied.
        document.pushInheritedAttributesToPage();
        // The pages are numbered first, so that a reference to a page from elsewhere (a link's)
        // is not taken for an object to copy on its own.
        const std::vector<QPDFPageObjectHelper> partPages = document.getAllPages();
        const std::size_t first = pages->size();
        for (const QPDFPageObjectHelper& page : partPages)
            pages->push_back({numbers_[page.getObjectHandle().getObjGen()] = file_.Reserve(), {}});
        for (std::size_t i = 0; i < partPages.size(); ++i) {
            WrittenPage& page = (*pages)[first + i];
            page.dictionary = Dictionary(partPages[i].getObjectHandle(), true);
            file_.Object(page.number, page.dictionary);
            WriteQueued();
        }
        QPDFObjectHandle information = part.getTrailer().getKey("/Info");
        if (!info || !information.isIndirect() || !information.isDictionary())
            return 0;
        const int number = NumberOf(information);
        WriteQueued();
        return number;
    }

private:
    // The new number of an indirect object, queued to be written when first met.
    int NumberOf(QPDFObjectHandle object)
    {
        const auto [found, added] = numbers_.try_emplace(object.getObjGen(), 0);
        if (added) {
            found->second = file_.Reserve();
            queue_.push_back(object);
        }
        return found->second;
    }

    void WriteQueued()
    {
        while (!queue_.empty()) {
            QPDFObjectHandle object = queue_.front();
            queue_.pop_front();
            const int number = numbers_.at(object.getObjGen());
            if (object.isStream()) {
                const std::shared_ptr<Buffer> data = object.getRawStreamData();
                file_.Stream(number, Dictionary(object.getDict(), false), data->getBuffer(), data->getSize());
            } else {
                file_.Object(number, Value(object, true));
            }
        }
    }

    // A direct value as PDF text, references renumbered; top: the object itself, not a reference.
    std::string Value(QPDFObjectHandle value, bool top)
    {
        if (!top && value.isIndirect())
            return std::to_string(NumberOf(value)) + " 0 R";
        if (value.isDictionary())
            return Dictionary(value, false);
        if (value.isArray()) {
            std::string text = "[";
            for (QPDFObjectHandle item : value.aitems())
                text += " " + Value(item, false);
            return text + " ]";
        }
        return value.unparse();
    }

    // A page's parent becomes the joined page tree; a stream's Length is written with its data.
    std::string Dictionary(QPDFObjectHandle dictionary, bool page)
    {
        std::string text = "<<";
        for (auto& [key, item] : dictionary.ditems()) {
            if (key == "/Length" || (page && key == "/Parent"))
                continue;
            text += " " + QPDFObjectHandle::newName(key).unparse() + " " + Value(item, false);
        }
        if (page)
            text += " /Parent " + std::to_string(pageTree_) + " 0 R";
        return text + " >>";
    }

    CPdfFile& file_;
    const int pageTree_;
    std::map<QPDFObjGen, int> numbers_;  // the part's objects written or queued
    std::deque<QPDFObjectHandle> queue_;
};

// The version a part's header line names ("1.5"), or empty.
std::string HeaderVersion(const std::string& path)
{
    char line[16] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    const std::size_t size = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    const std::string text(line, size);
    return text.compare(0, 5, "%PDF-") == 0 && text.size() >= 8 ? text.substr(5, 3) : std::string();
}

bool Join(const PdfWriteRequest& request, const std::string& header, std::string* error)
{
    std::string version = "1.4";
    for (const std::string& part : request.parts)
        version = std::max(version, HeaderVersion(part));
    CPdfFile file;
    if (!file.Open(request.output, version, header, error))
        return false;
    const int catalog = file.Reserve();
    const int pageTree = file.Reserve();
    CPartCopier copier(file, pageTree);
    std::vector<WrittenPage> pages;
    int info = 0;
    for (const std::string& path : request.parts) {
        QPDF part;
        part.setSuppressWarnings(true);
        part.processFile(path.c_str());
        // The document information is the first part's.
        const bool first = &path == &request.parts.front();
        const int partInfo = copier.Copy(part, first, &pages);
        if (first)
            info = partInfo;
    }
    std::string kids;
    if (request.order.empty()) {
        for (const WrittenPage& page : pages)
            kids += " " + std::to_string(page.number) + " 0 R";
    } else {
        // A page named again is a copy: a page object of its own sharing the first one's content
        // and resources.
        std::vector<bool> placed(pages.size(), false);
        for (const std::size_t position : request.order) {
            if (position >= pages.size()) {
                *error = "the PDF's page order names page " + std::to_string(position + 1) + " of " + std::to_string(pages.size());
                return false;
            }
            int number = pages[position].number;
            if (placed[position]) {
                number = file.Reserve();
                file.Object(number, pages[position].dictionary);
            }
            placed[position] = true;
            kids += " " + std::to_string(number) + " 0 R";
        }
    }
    const std::size_t count = request.order.empty() ? pages.size() : request.order.size();
    file.Object(pageTree, "<< /Type /Pages /Count " + std::to_string(count) + " /Kids [" + kids + " ] >>");
    file.Object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pageTree) + " 0 R >>");
    return file.Close(catalog, info, error);
}

} // namespace

bool WritePdf(const PdfWriteRequest& request, std::string* error)
{
    std::string header;
    for (const std::string& line : request.headerLines) {
        if (line.empty() || line[0] != '%' || line.find_first_of("\r\n") != std::string::npos) {
            *error = "the PDF header line '" + line + "' is not one comment line";
            return false;
        }
        header += line + "\n";
    }
    if (request.parts.empty()) {
        *error = "the PDF has no pages";
        return false;
    }
    bool written = false;
    try {
        written = Join(request, header, error);
    } catch (const std::exception& failure) {
        *error = std::string("cannot write the PDF: ") + failure.what();
    }
    if (!written)
        unlink(request.output.c_str());
    return written;
}
