#pragma once
// The lookup edit: a one-line edit that offers a list of lookup values while the
// user types. The control routines treat its lookup list as its items.

#include <QLineEdit>
#include <QStringList>

class QCompleter;
class QStringListModel;

class TAdvEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TAdvEdit(QWidget *parent = nullptr);

  QStringList LookupItems() const;
  void SetLookupItems(const QStringList &items);

 private:
  QStringListModel *m_model;
  QCompleter *m_completer;
};
