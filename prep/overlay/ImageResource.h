#pragma once
// The bitmap of a watermark: a file of the printer's watermark folder (the pipeline property
// "WatermarkFolder"), converted once to a PNG that keeps the image's resolution, and written once
// per file and job as an image part.
#include <cstdint>
#include <string>

#include "prep/overlay/OverlayContext.h"
#include "prep/resources/PartResource.h"

inline constexpr char kWatermarkFolderProperty[] = "WatermarkFolder";
// The largest watermark file read.
inline constexpr std::size_t kMaxWatermarkFileBytes = 64u << 20;
// The one file named absolutely that may be read: the user's own choice for this job.
inline constexpr char kUserWatermarkFileProperty[] = "UserWatermarkFile";

class CImageResource final : public CPartResource {
public:
    explicit CImageResource(const OverlayContext& context);

    // Reads and converts the file, once. The ticket names the file, so any user who can print
    // (or any package) chooses it: a name that leads out of the watermark folder (an absolute
    // path, "..", a link out of it), or a printer without that folder, is refused as a missing
    // file, unless it is the file the user chose for the job (kUserWatermarkFileProperty). The
    // decoder's failure for a file it cannot read.
    HRESULT ConvertImageToPng();
    // The image's size in 1/96 inch by the PNG's resolution (its pixels when it states none).
    HRESULT GetImageSize(float* width, float* height);

    const IID& PartInterface() const override { return IPartImage::kIid; }
    std::string FailureReason() const override { return failureReason_; }

protected:
    // The file's name as the ticket gives it.
    std::string Key() const override;
    // "/WM_<file's name>_<number>.png", the number made from the whole name so that two files of
    // one name in two folders get two parts; characters a part name cannot hold become "_".
    std::string PartName() const override;
    // The PNG, converted when first asked (ConvertImageToPng).
    HRESULT GetContent(const std::string** content) override;
    HRESULT DescribePart(IPartBase* part) override;

private:
    // A text property of the pipeline; empty when it is not set.
    std::string TextProperty(const char* name) const;

    OverlayContext context_;
    std::string fileName_;
    std::string png_;
    std::string failureReason_;
};
