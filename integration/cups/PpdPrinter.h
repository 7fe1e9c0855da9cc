#pragma once
// The printer of a CUPS queue that is not xpschain's own, made from the queue's PPD at job time:
// its papers with their printable areas, two-sided printing, paper sources and resolutions, put
// in place of the built-in printer's, whose other features (N-up, booklet, posters, watermarks...)
// the chain lays out for. The chain then fits N-up cells, posters and margins to the real printer.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/printticket/PrinterDescription.h"

// The printer the PPD at ppdPath describes, named name. Null with a one-line *error naming the PPD
// when it cannot be read or names no paper.
std::shared_ptr<const printschema::PrinterDescription> PrinterFromPpd(const std::string& ppdPath, const std::string& name,
                                                                      std::string* error);

// The PPD's Duplex choice once CUPS's options are marked on it, as every later filter of the job
// marks them (None, DuplexNoTumble, DuplexTumble); empty when the PPD offers no Duplex or cannot
// be read.
std::string MarkedDuplex(const std::string& ppdPath, const std::vector<std::pair<std::string, std::string>>& options);

// The job control a printer that takes PDF itself wants around the PDF (PJL: the PPD's JCLBegin,
// its job control options as CUPS's options mark them, JCLToPDFInterpreter; JCLEnd after), as
// pdftopdf writes it: two-sided printing and paper reach such a printer this way. False when the
// PPD has none (or cannot be read).
bool PdfJobControl(const std::string& ppdPath, const std::vector<std::pair<std::string, std::string>>& options,
                   std::string* begin, std::string* end);
