// The floor for the program's cold start: a Qt 6 widgets program, built with the program's own
// flags, that shows one dialog of a few fields under the conditions dialog's title and nothing
// else. bench/cold_start times both to their dialog.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8("条件設定"));
    auto* form = new QFormLayout(&dialog);
    for (const char* label : {"No.", "Name", "Weight", "Trial", "Jumps"}) {
        form->addRow(QString::fromUtf8(label), new QLineEdit(&dialog));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
