#pragma once

// A document and a measurement view on the offscreen platform, with message boxes captured
// instead of shown, and helpers to look at rendered pixels.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/model/CSaltaroQmDoc.h"
#include "app/model/IDocumentShell.h"
#include "tests/support/PumpUntil.h"
#include "ui/CSaltaroQmView.h"

class RecordingShell : public IDocumentShell {
public:
    void ShowMessage(const std::string& text, Icon) override { messages.push_back(text); }
    bool AskYesNo(const std::string&) override { return true; }
    bool ChooseFile(const FileDialogRequest&, std::string&) override { return false; }

    std::vector<std::string> messages;
};

class ViewHarness {
public:
    // Settings are left at the values of a first start; the port points at an unregistered
    // virtual number so that the conditions command finds no device.
    ViewHarness();
    ~ViewHarness();

    // The initial update, then the client resized to width x height.
    void Start(int width, int height);

    CSaltaroQmDoc& Document() { return m_document; }
    CSaltaroQmView& View() { return *m_view; }
    std::vector<std::string>& Messages() { return m_messages; }

private:
    RecordingShell m_shell;
    CSaltaroQmDoc m_document;
    std::unique_ptr<CSaltaroQmView> m_view;
    std::vector<std::string> m_messages;
};

// Feeds edge times into the record the way the reply intake does: after each completed jump the
// statistics, the auto-scale update, then a re-layout or one plotted jump and a sort.
void ReplayEdges(CSaltaroQmView& view, CSaltaroQmDoc& document, const std::vector<uint32_t>& edges);

// Edge times of a series: first take-off at 0, lead flight 0.4 s, then the given contact and
// flight times in microseconds.
std::vector<uint32_t> EdgesOf(const std::vector<std::pair<uint32_t, uint32_t>>& jumps);


// Saves a picture for a person to look at; returns the path.
QString SaveRendered(const QImage& image, const QString& name);

// Pixels of the colour inside the rectangle (x, y, width, height).
int CountColour(const QImage& image, int x, int y, int width, int height, QRgb colour);
