#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/model/SaltaroSettings.h"
#include "platform/UserText.h"
#include "ui/CommDlgBinding.h"

struct CommDlgControl;
class CSaltaroQmDoc;
class Roster;
class IDeviceLink;
class QButtonGroup;
class QKeyEvent;

// The conditions dialog "条件設定ダイアログ": edits a copy of the settings, validates every input
// on OK and then requires the timing device to answer on a serial port. The controls are built
// from CommDlgControlTable, with their ids as object names ("1007"); CommDlgBindings ties them to
// the settings.
class CCommDlg : public QDialog, private CommDlgControlAccess {
    Q_OBJECT

public:
    static constexpr const char* kNoDeviceMessage = USER_TEXT_NOOP(
        "CCommDlg", "装置が未接続です。装置を接続してからＯＫボタンを押してください");

    // Searches the serial ports with the line settings being edited; on success port and baud rate
    // hold what was found.
    using DeviceFinder =
        std::function<bool(const SaltaroSettings& line, uint8_t& port, uint32_t& baudRate)>;
    using MessagePresenter = std::function<void(const std::string& text)>;

    CCommDlg(const SaltaroSettings& settings, DeviceFinder finder, QWidget* parent = nullptr);
    ~CCommDlg() override;

    // The search of the ports present, with the (closed) device link.
    static DeviceFinder SearchWith(IDeviceLink& device);
    // The conditions command's use: runs the dialog modally on a copy of the document's settings
    // and copies the edited settings back on OK.
    static bool Run(CSaltaroQmDoc& document, IDeviceLink& device, QWidget* parent);

    // A subject number typed that is on the roster fills the name and weight (still editable).
    void SetRoster(const Roster* roster);
    // Replaces the message box (tests); an empty presenter restores it.
    void SetMessagePresenter(MessagePresenter presenter) { m_present = std::move(presenter); }

    const SaltaroSettings& Settings() const { return m_settings; }
    QWidget* Control(int id) const;

    // OnInitDialog: fills the controls from the settings and applies the enabling rules.
    void OnInitDialog();
    // Button 1: validation, device search, then accept.
    void OnOK();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateControl(const CommDlgControl& control);
    void CreateRadioGroups();
    void ConnectRules();
    void ApplyEnabling();

    bool FindDevice();
    void ShowMessage(const std::string& text);

    // CommDlgControlAccess
    std::string Text(int id) const override;
    void SetText(int id, const std::string& text) override;
    bool IsChecked(int id) const override;
    void SetChecked(int id, bool on) override;
    int ListIndex(int id) const override;
    void SetList(int id, const std::vector<std::string>& entries, int index) override;

    SaltaroSettings m_settings;
    DeviceFinder m_finder;
    MessagePresenter m_present;
    std::map<int, QWidget*> m_controls;
};
