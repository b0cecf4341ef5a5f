#pragma once
// The Options dialog, TPrefDialog: the settings of Ini() on twelve pages. It
// copies the settings into its controls when it opens and back on OK; the
// actions that write at once (Defaults, colour swatches, passwords, autosave
// minutes, note templates, the preview) call core/commands/pref_options.

#include <QDialog>
#include <map>
#include <string>
#include <vector>

#include "ui/number_boxes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;

class TPrefDialog : public QDialog {
 public:
  explicit TPrefDialog(QWidget *parent = nullptr);
  ~TPrefDialog() override;

  // The settings into the controls, and back (OK).
  void PrefLoadIniStrings();
  void PrefSaveIniStrings();
  void PrefDisplayIniUsernameStrings();
  void PrefTransferFlags(bool save);
  // Page 1 "Tags and Racks", 2 "Reports", any other "Adding Wine".
  void ShowPage(int page);

  QTabWidget *Pages = nullptr;
  QPushButton *OKBtn = nullptr;
  QPushButton *CancelBtn = nullptr;

  // The close check: false keeps the dialog open.
  bool FormCloseQuery();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  struct TCheckBinding;
  struct TFlagBinding;
  struct TSwatch;

  QWidget *addPage(const char *title);
  template <class T>
  T *place(QWidget *page, const char *name, const char *caption, T *control);
  QCheckBox *check(QWidget *page, const char *name, const char *caption);
  QLineEdit *edit(QWidget *page, const char *name, const char *caption, int maxLength);
  // An edit that takes only numbers of the kind: any other key is refused
  // and said.
  QLineEdit *number(QWidget *page, const char *name, const char *caption, int maxLength,
                    TNumberKind kind);
  QComboBox *combo(QWidget *page, const char *name, const char *caption, const QStringList &items,
                   bool editable);
  QPushButton *button(QWidget *page, const char *name, const char *caption);
  void swatch(QWidget *page, const char *name, const char *caption, int *setting, bool atOnce);
  void showSwatches();
  void buildPages();
  void connectActions();
  void loadReportHeader();
  void applyHeaderCellRule();
  void showReportLogo();
  void enableTagControls();
  void loadMaturityPreview();
  void loadFactors();
  void rebuildDefaultSiteList();
  void showPasswordLabels();
  void chooseSound(QLineEdit *field);
  void playSound(QLineEdit *field);

  std::vector<TCheckBinding> m_checks;
  std::vector<TFlagBinding> m_flags;
  std::vector<TSwatch> m_swatches;
  std::map<std::string, QWidget *> m_controls;
  std::string m_pendingLogo;
  bool m_nextTagTyped = false;
  bool m_nextTagToPrintTyped = false;
  bool m_backgroundAtLoad = true;
  int m_reportHeaderColor = 0;
  int m_customTextFontSize = 18;
  std::string m_customTextFontName;
  bool m_customTextBold = false;
  bool m_customTextItalic = false;
  bool m_customTextUnderline = false;

 public:
  // A control by its design name (tests, and the dialog's own wiring).
  template <class T>
  T *Control(const std::string &name) const {
    const auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : qobject_cast<T *>(it->second);
  }
};

// Opens the Options dialog modally; true when the user pressed OK. A second
// request while one is open answers false.
bool PrefShowOptions(int page);
