#pragma once
// A private directory for what a job draws on its way to its output (the processed sheets, the
// renderer's parts and pictures), in $TMPDIR or /tmp, removed with everything in it.
#include <string>

class CRenderDirectory {
public:
    CRenderDirectory() = default;
    CRenderDirectory(const CRenderDirectory&) = delete;
    CRenderDirectory& operator=(const CRenderDirectory&) = delete;
    ~CRenderDirectory() { Remove(); }

    // False with *error when it cannot be made.
    bool Create(std::string* error);
    // Removes it now; also safe from another thread while the program ends.
    void Remove();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};
