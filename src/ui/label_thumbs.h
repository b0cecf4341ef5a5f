#pragma once
// The four places a wine's label image is shown: the Cellar page, the Add
// Wine page, the label image window and the image selection dialog. Each is a
// slot (TThumb) that knows which wine it shows and takes the image from the
// images folder or fetches it from the server on a TThumbThread; a fetched
// image reaches the slot only while the slot still shows that wine on the
// page the fetch was made for.

#include <string>

#include "core/model/list_record.h"
#include "core/model/packed_record.h"

class TThumbThread;

class TThumb {
 public:
  TThumb(int page, const char *name);

  // The wine the slot shows, as one record line.
  const std::string &sRecordCsv() const { return m_recordCsv; }
  void sRecordCsv(const std::string &line);
  std::string sDebugThumbName;
  bool IsActive = true;
  bool IsGetLarge = false;
  bool IsGetMulti = false;
  bool IsImageAdd = true;
  bool IsImageEnable = true;
  bool IsImageWait = false;
  int iImageHeight() const { return m_height; }
  void iImageHeight(int height) { m_height = height; }
  int iImageWidth() const { return m_width; }
  void iImageWidth(int width) { m_width = width; }
  int iPage() const { return m_page; }
  void iPage(int page) { m_page = page; }
  // The label image window's wine (the popup slot's only).
  std::string PopupRecord;

  void Clear();
  void ClearPreviousImage() { m_lastShown.clear(); }
  // The logo for an empty wine: the wide one in a wide window.
  std::string sLogoImage() const;
  void Refresh(bool show);
  // Shows the wine again, fitted to the slot's new size.
  void Resize();
  bool IsImageLogo() const { return m_imageIsLogo; }
  // Shows the wine in the slot.
  void Show(TListRecord &record);
  void CopyToClipboard() {}
  void PasteFromClipboard() {}

  // The fetch of this slot came back (window thread).
  void SyncFinished(TThumbThread &thread);
  // The picture the slot shows now (tests and the log).
  const std::string &ShownFile() const { return m_shownFile; }

 private:
  void place(const std::string &file, const std::string &largeCandidate);

  std::string m_recordCsv;
  std::string m_lastShown;
  std::string m_current;
  std::string m_wineName;
  std::string m_shownFile;
  bool m_imageIsLogo = false;
  int m_height = 0;
  int m_width = 0;
  int m_page = 0;
};

TThumb &ThumbAddWine();
TThumb &ThumbCellar();
TThumb &ThumbPopup();
TThumb &ThumbSelect();
// Refresh with the show flag on the four slots.
void ThumbRefreshAll();
// The slots as the program starts (tests).
void ResetThumbs();
// The page slot's wine: a record of the page's wine shown in its slot.
void ThumbShowPageWine(int page, const TCellar &record);
