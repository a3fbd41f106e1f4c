/*
 * Shared helpers for the view tests: a harness that builds a document and a CSaltaroQmView with a
 * measurement controller and recording replacements for its boxes and dialog; a replay that feeds
 * timing edges through the record, statistics and view one edge at a time; and helpers that build
 * edge lists, save rendered images and count pixels of one colour.
 */
#include "ViewTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include "control/CMeasurementController.h"
#include "device/TimingDeviceFactory.h"
#include "measurement/CJumpMeasuredSorter.h"

ViewHarness::ViewHarness() : m_document(m_shell) {
    // 255 is a virtual port number nobody registers in these tests.
    m_document.settings.portNumber = 255;
    // The view is made first because the controller is given the view and its host.
    m_view = std::make_unique<CSaltaroQmView>(m_document);
    m_view->SetController(
        std::make_unique<CMeasurementController>(m_document, *m_view, m_view->Host(), MakeTimingDevice()));
    m_view->SetMessagePresenter([this](const std::string& text) { m_messages.push_back(text); });
    m_view->SetQuestionPresenter([](const std::string&) { return true; });
    // The conditions dialog is cancelled unless a test answers it.
    m_view->SetConditionsDialogRunner([](CSaltaroQmDoc&, IDeviceLink&, QWidget*) { return false; });
}

ViewHarness::~ViewHarness() {
    m_view.reset();
}

void ViewHarness::Start(int width, int height) {
    // OnInitialUpdate runs before the resize, and processEvents lets the resize and paint events
    // reach the view before a test looks at it.
    m_view->OnInitialUpdate();
    m_view->resize(width, height);
    QCoreApplication::processEvents();
}

void ReplayEdges(CSaltaroQmView& view, CSaltaroQmDoc& document,
                 const std::vector<uint32_t>& edges) {
    CJumpResultIo& record = document.record;
    for (uint32_t edge : edges) {
        const uint32_t before = record.GetJumpCount();
        record.AddTime(edge);
        const uint32_t after = record.GetJumpCount();
        // An edge that adds no jump only stores its time; nothing is recomputed or drawn.
        if (after == before) {
            continue;
        }
        int32_t error = 0;
        record.CalcStatistics(document.statistics, error);
        // When auto-scaling moves the limits the view is laid out again; otherwise the new jump is
        // plotted and the sorter runs.
        if (view.AutoScaleUpdate(false)) {
            view.Relayout(false);
        } else {
            view.PlotJump(after);
            document.sorter.Sort(error);
        }
    }
}

std::vector<uint32_t> EdgesOf(const std::vector<std::pair<uint32_t, uint32_t>>& jumps) {
    // The 0 and 400000 edges come first; each pair then adds a contact and a flight, so {180000,
    // 420000} gives 580000 and 1000000.
    std::vector<uint32_t> edges{0, 400000};
    uint32_t now = 400000;
    for (auto [contact, flight] : jumps) {
        now += contact;
        edges.push_back(now);
        now += flight;
        edges.push_back(now);
    }
    return edges;
}

QString SaveRendered(const QImage& image, const QString& name) {
    const QString folder = QStringLiteral(SALTARO_UI_TEST_OUTPUT);
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    image.save(path);
    return path;
}

int CountColour(const QImage& image, int x, int y, int width, int height, QRgb colour) {
    int count = 0;
    for (int py = y; py < y + height && py < image.height(); ++py) {
        for (int px = x; px < x + width && px < image.width(); ++px) {
            // Alpha is masked off so only the colour is compared; parts of the rectangle past the
            // image edge are skipped.
            count += (image.pixel(px, py) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        }
    }
    return count;
}
