#pragma once
// The PPD of a printer, made from its description file: CUPS shows its options to users and
// hands the chosen ones to the filter. Papers become PageSize with their printable areas, the
// two-sided feature becomes Duplex; the PPD names the description it was made from so that the
// filter prints with the same printer.
#include <string>

#include "platform/printticket/PrinterDescription.h"
#include "xpschain/CupsPaths.h"

// The MIME type of the device data the filter writes, which the PPD's filter lines name.
inline constexpr char kDeviceDataType[] = "application/vnd.xpschain-device";
// The name of the CUPS filter program.
inline constexpr char kCupsFilterName[] = XPSCHAIN_CUPS_DEVICE_FILTER;

// The PPD text. reference is what the filter is to resolve the printer from (a description
// shipped with xpschain by its name, or a file); version is xpschain's.
std::string WritePpd(const printschema::PrinterDescription& printer, const std::string& reference,
                     const std::string& version);
