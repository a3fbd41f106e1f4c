#pragma once

#include <QIdentityProxyModel>

// The file list of the program's file dialogs in the interface's language like the rest of them:
// Qt's file model types a folder "Folder" (a text its Japanese catalogue lacks) and writes dates
// in the system locale, which is English under a C locale. Folders read "フォルダ" (or the
// catalogue's word) and dates are written in the program's locale; everything else is the file
// model's own.
class FileDialogListModel : public QIdentityProxyModel {
public:
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;

    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
