// The page chooser "イメージ選択" of an import with several pages: shows the page images four
// at a time as scrollable, zoomable thumbnails and lets the user pick one. OK turns the chosen
// page into a BMP file and deletes the other page images; Cancel and the close box delete them
// all. The caller loads it, hands it the page images (or a converter that makes a page's image
// when it is first shown or chosen), shows it modally, asks for the chosen file and unloads it.
#pragma once

#include "platform/forms/qt/Form.h"
#include "platform/imaging/ImageConvert.h"

#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QWidget;

class frmImageSelect : public forms::Form {
public:
    static constexpr int PaneCount = 4;

    explicit frmImageSelect(QWidget* parent = nullptr);

    // n page images and their full paths (entries 0 to n-1): lays out the panes and shows the
    // first page of panes.
    void SetImageFileAry(std::int16_t nFrame, const std::vector<std::u16string>& cFileNameAry);
    // Makes the image of page k (from 0) and returns its file, or empty when the page cannot be
    // made. A file it returns belongs to the chooser, which deletes it like any page image.
    using PageConverter = std::function<std::u16string(int k)>;
    // The same, telling the size of a page refused for its size (0 x 0 otherwise), which OK then
    // reports with the size.
    using SizedPageConverter = std::function<std::u16string(int k, imaging::PictureSize& tooLarge)>;
    // n pages made on demand: only the pages of the panes shown and the page chosen are ever
    // converted, so a file of thousands of pages opens at once. A conversion of the panes
    // that takes a while shows a progress window whose Cancel leaves the rest empty.
    void SetPageConverter(std::int16_t nFrame, PageConverter convert);
    void SetPageConverter(std::int16_t nFrame, SizedPageConverter convert);
    // True with the chosen page's file (the BMP of a JPEG page) after OK; false, with
    // cFileName unchanged, after Cancel, the close box or a page that could not be converted.
    bool GetImageFileName(std::u16string& cFileName) const;

    void Form_Load();
    void Form_KeyDown(int keyCode);
    void CmdOK_Click();
    void CmdCancel_Click();
    void CmdForePage_Click();
    void CmdNextPage_Click();
    void HScroll_Change(int index);
    void VScroll_Change(int index);
    void PicImage_Click(int index);
    void PicImage_MouseMove(int index);

    // The dialog's state, for the caller's checks and for tests.
    std::int16_t FrameCount() const { return m_nFrameCount; }
    const std::vector<std::u16string>& Files() const { return m_sFiles; }
    std::int16_t Page() const { return m_nPage; }
    std::int16_t PageCount() const { return m_nPageCount; }
    std::int16_t Selected() const { return m_nSelected; }
    std::int16_t HoverPane() const { return m_nHoverPane; }
    // Width of pane `index`'s picture at its own size, in twips (0 for an empty pane).
    std::int32_t ImageWidth(int index) const;
    // The pixel size of the picture pane `index` holds in memory (empty when none): at most the
    // size it is shown at, never more than the page image's own size.
    QSize LoadedPictureSize(int index) const;

    std::array<QFrame*, PaneCount> picBack{};
    std::array<QWidget*, PaneCount> PicBase{};
    std::array<QFrame*, PaneCount> PicImage{};
    std::array<QScrollBar*, PaneCount> HScroll{};
    std::array<QScrollBar*, PaneCount> VScroll{};
    QPushButton* CmdForePage = nullptr;
    QPushButton* CmdNextPage = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;

protected:
    void OnLoad() override { Form_Load(); }
    void OnQueryUnload(bool& cancel, int unloadMode) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPage();
    void UpdateScrollRanges();
    void SelectImage(int k);
    // Loads the picture of pane `index` from `path` at the size its image control shows.
    void LoadPicture(int index, const std::u16string& path);
    // Reads the pane's page image again when its image control has grown past the picture
    // held in memory and the file has more detail to give.
    void RefinePicture(int index);
    void EmptyPicture(int index);
    // Resizes a pane's image control to whole twips (kept at its place).
    void SizeImage(int index, double widthTwips, double heightTwips);
    void DeletePageImages(int except);
    // The file of page k, made first when a converter is set and it was not made yet; empty
    // when it cannot be made.
    const std::u16string& PageFile(int k);
    // Makes the pages of the panes shown that are not made yet, with a progress window when
    // that takes a while.
    void ConvertShownPages();
    void LayOutPanes();
    // Closes without a page: every page image deleted, no result.
    void CloseWithoutPage();

    std::int16_t m_nFrameCount = 0;
    std::vector<std::u16string> m_sFiles;
    SizedPageConverter m_convert;
    // Pages the converter was asked for (made or not), so a page that fails is not retried.
    std::vector<bool> m_tried;
    // The size of each page the converter refused for its size (0 x 0 for the others).
    std::vector<imaging::PictureSize> m_tooLarge;
    std::int16_t m_nPage = 0;
    std::int16_t m_nPageCount = 0;
    std::int16_t m_nSelected = -1;
    std::int16_t m_nHoverPane = 0;
    std::array<std::int32_t, PaneCount> m_nImageWidth{};
    // The file each pane shows (empty when none) and its own pixel size.
    std::array<std::u16string, PaneCount> m_paneFile;
    std::array<QSize, PaneCount> m_paneOwnSize;
    // The number of the page each pane shows, over the picture's top-left corner.
    std::array<QLabel*, PaneCount> m_pageNumber{};
};
