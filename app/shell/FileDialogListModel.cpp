/*
 * Changes only the display text of a file dialog's type and date columns, passing every other
 * column and role through to the file model unchanged.
 */
#include "app/shell/FileDialogListModel.h"

#include <QCoreApplication>
#include <QFileSystemModel>
#include <QLocale>

QVariant FileDialogListModel::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Only display text from a QFileSystemModel source is changed.
    if (files == nullptr || role != Qt::DisplayRole ||
        (index.column() != kTypeColumn && index.column() != kDateColumn)) {
        return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex source = mapToSource(index);
    if (index.column() == kTypeColumn) {
        return files->isDir(source) ? QCoreApplication::translate("FileDialogListModel", "フォルダ")
                                    : QIdentityProxyModel::data(index, role);
    }
    // The modification time is formatted in the default QLocale's short format.
    return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
}
