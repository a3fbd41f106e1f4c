#pragma once

// The PDF as a reader sees it, through poppler's command-line tools (Debian poppler-utils):
// its text, its pages as pictures, its page count and its fonts.

#include <QImage>
#include <QString>
#include <string>
#include <vector>

namespace PdfTools {

// pdftotext -layout of pages first..last (1-based; 0, 0: all pages).
std::string Text(const QString& pdf, int first = 0, int last = 0);
// The text's lines with runs of white space made one blank, ends trimmed, empty lines dropped.
std::vector<std::string> Lines(const std::string& text);
// The page (1-based) rendered by pdftoppm at dpi; a null image when that fails.
QImage Page(const QString& pdf, int page, double dpi);
int PageCount(const QString& pdf);
// The pdffonts listing.
std::string Fonts(const QString& pdf);

}  // namespace PdfTools
