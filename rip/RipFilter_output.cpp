// The converter's way back into the filter: its output records and its poll.
#include "rip/RipFilter.h"

#include "framework/TraceControl.h"

std::int32_t CRipFilter::WriteConverterOutput(const void* buffer, std::uint32_t count, void* context)
{
    // The context is the filter that was handed to PRNCORE.
    auto* filter = static_cast<CRipFilter*>(context);
    // An empty call answers S_OK before the pointers are checked, so a null buffer with a zero
    // count is not an error.
    if (count == 0)
        return S_OK;
    if (!filter || !buffer)
        return E_POINTER;
    HRESULT last = S_OK;
    // Consume puts records back together across calls and passes each piece with its record type,
    // so one record may arrive as several pieces.
    filter->records.Consume({static_cast<const std::uint8_t*>(buffer), count},
                            [&](std::uint8_t type, std::span<const std::uint8_t> piece) {
                                // The piece ends the file name when its size equals the bytes
                                // still left in the record.
                                if (type == ConverterRecord_ManualDuplexFile)
                                    filter->fileList.AddNamePiece(piece,
                                                                  piece.size() == filter->records.recordRemaining);
                                // Unknown types are skipped.
                                if (type != ConverterRecord_DeviceData)
                                    return;
                                ULONG written = 0;
                                last = filter->writer ? filter->writer->WriteBytes(piece.data(),
                                                                                   static_cast<ULONG>(piece.size()),
                                                                                   &written)
                                                      : ResultNotAvailable;
                                // A short write counts as a failure, because the printer stream
                                // would otherwise have a hole.
                                if (SUCCEEDED(last) && written != piece.size())
                                    last = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
                                // The converter goes on; the job fails once the converter returns.
                                if (FAILED(last) && SUCCEEDED(filter->writeFailure)) {
                                    filter->writeFailure = last;
                                    TraceEvent(kTraceFlagError, "writing device data failed: %s",
                                               FormatHresult(last).c_str());
                                }
                            });
    // This is only the result of the last write in this call; writeFailure keeps any earlier
    // failure.
    return last;
}

std::int32_t CRipFilter::ConverterPollCallback(std::uint8_t* stop)
{
    // The converter is never asked to stop: stop is always cleared, and the answer is always 1.
    if (stop)
        *stop = 0;
    return 1;
}
