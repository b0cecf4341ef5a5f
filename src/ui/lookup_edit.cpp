/*
 * Offers lookup values while the user types: the completer reads the same string list model that
 * SetLookupItems fills, and ignores case.
 */
#include "ui/lookup_edit.h"

#include <QCompleter>
#include <QStringListModel>

TAdvEdit::TAdvEdit(QWidget *parent)
    : QLineEdit(parent),
      m_model(new QStringListModel(this)),
      m_completer(new QCompleter(m_model, this)) {
  m_completer->setCaseSensitivity(Qt::CaseInsensitive);
  setCompleter(m_completer);
}

QStringList TAdvEdit::LookupItems() const { return m_model->stringList(); }

void TAdvEdit::SetLookupItems(const QStringList &items) { m_model->setStringList(items); }
