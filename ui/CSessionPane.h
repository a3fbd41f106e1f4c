#pragma once

#include <QWidget>

class QLabel;
class QTableWidget;
class TeamSession;

// The queue of a team session beside the measurement: one row per athlete with the trials done
// and each one's best RJ index, the current athlete's row highlighted, and the session's state
// and best above.
class CSessionPane : public QWidget {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 5;

    explicit CSessionPane(QWidget* parent = nullptr);

    // Shows the session as it stands; open is false once it has ended.
    void Show(const TeamSession& session, bool open);
    QTableWidget* Table() const { return m_table; }
    QString Heading() const;

private:
    QLabel* m_heading = nullptr;
    QTableWidget* m_table = nullptr;
};
