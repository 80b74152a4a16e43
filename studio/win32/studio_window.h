// The Studio's one window: a menu with accelerators, the tabs Pictures | Music | Show | Transitions,
// the selected pictures' own settings beside them, the checker's problems below and a status bar.
// It shows one project (studio/project.h) and turns the author's actions into the project's
// commands; what changed comes back through the project's observer, and the window redraws that.
// Thumbnails and the check run on worker threads and arrive as posted messages. Failures are shown
// to the author (status bar, problems strip or a message box); nothing is written without Save,
// Build or Install.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <functional>
#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "platform/win32/form.h"
#include "raster/rect.h"
#include "studio/project.h"
#include "studio/project_check.h"
#include "studio/project_package.h"
#include "studio/recent_projects.h"
#include "studio/win32/preview_pane.h"
#include "studio/win32/start_view.h"
#include "studio/win32/style_grid.h"
#include "studio/win32/taskbar_progress.h"
#include "studio/win32/thumbnail_images.h"
#include "studio/win32/thumbnail_maker.h"

namespace velmor::studio::win32 {

// Where the Studio finds what it builds with: the runtime and the decoder library beside it.
struct StudioTools {
    std::string runtimePath;  // velmor.scr
    std::string decoderPath;  // mpegdll.dll; empty when there is none
};

class StudioWindow : public velmor::win32::Form {
public:
    explicit StudioWindow(StudioTools tools);
    ~StudioWindow() override;

    bool Create(int showCommand);
    // A settings file, a packaged screensaver or a folder of pictures, as named on the command line
    // or dropped on the window.
    void OpenPath(const std::string& path);
    // The accelerators and the keyboard moves between controls; true when the message was used.
    bool TranslateShortcut(MSG& msg);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class Tab { Pictures, Music, Show, Transitions };

    // Project life.
    void NewFromFolder(const std::string& folder);
    void OpenSettings(const std::string& path);
    void OpenPackage(const std::string& path);
    void TakeProject(Project project);
    bool Save();
    // Asks about unsaved changes; false when the author cancels.
    bool ConfirmDiscard();
    void ProjectChanged(const ProjectChange& change);
    // Shows a failed change to the author; true when it succeeded.
    bool Report(const Status& status);

    // Recent projects and the start view shown while no project is open.
    void RememberProject();
    void RefreshRecent();
    void OpenRecent(const std::string& path);
    void RemoveRecent(const std::string& path);
    void ShowStartOrProject();

    // Window parts.
    void CreateMenuAndAccelerators();
    void CreateControls();
    void CreatePicturesPage();
    void CreateMusicPage();
    void CreateShowPage();
    void CreateTransitionsPage();
    void Layout();
    void ApplyDpi(UINT dpi);
    void ShowPicturesAsGrid(bool grid);
    void ApplyPicturesView();
    int Scale(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }
    void PlaceInsideWorkArea(const Rect& wanted);
    int ButtonWidth(HWND buttonWindow) const;
    // Report-view columns: a name and a width at 96 DPI each.
    void AddColumns(HWND list, std::initializer_list<std::pair<const wchar_t*, int>> columns) const;
    HWND MakeControl(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id, DWORD exStyle = 0);
    HWND MakePage();
    void ShowTab(Tab tab);
    void UpdateTitle();
    void UpdateMenus();
    void UpdateStatus();
    void SetJobText(const std::string& text);

    // Pictures.
    std::vector<size_t> Selection(HWND list) const;
    void Select(HWND list, const std::vector<size_t>& indexes);
    void RefreshPictures();
    void PictureText(NMLVDISPINFOW& info);
    void FillPicturePanel();
    void ApplyPicturePanel();
    void RequestThumbnails();
    void TakeThumbnail(std::unique_ptr<MadeThumbnail> made);
    const PictureFacts* FactsOf(size_t index) const;
    // The marks on a picture's thumbnail: its own settings and any problem (ThumbnailBadge bits).
    unsigned BadgesOf(size_t index) const;
    void MoveSelection(int step);
    void RemoveSelection();
    void AddPictureFiles(const std::vector<std::string>& paths);
    void FinishDrag(POINT screen);

    // Music.
    void RefreshMusic();
    void MusicText(NMLVDISPINFOW& info);
    void PlayTrack();

    // Show settings.
    void RefreshShow();
    void FillShowEditor();
    void ApplyShowEditor();

    // Transitions.
    void RefreshTransitions();
    // Writes the grid's ticks into the project as the show's style list (one undoable change).
    void StyleTicked();

    // Problems.
    void ScheduleCheck();
    void StartCheck();
    void TakeCheck(std::vector<ProjectProblem>* problems, uint64_t generation, const std::string& error);
    void RefreshProblems();
    void GoToProblem();

    // Preview: the show from the selected picture on.
    void PlayPreview();
    void PausePreview();
    void UpdatePreviewButtons();
    void ChooseBuildFit(int command);

    // Build and run.
    std::string DefaultPackageName() const;
    void Build();
    void TestFullScreen();
    void Install();

    // Long jobs (a build, a test package, copying many files in) run on a worker thread with a
    // progress bar and Cancel in the status bar; the worker reads a copy of what it needs, so the
    // author goes on working meanwhile. One job at a time.
    enum class JobKind { Build, Test, AddFiles };
    struct JobState;
    struct JobResult;
    bool JobRunning() const { return jobThread_.joinable(); }
    bool StartJob(JobKind kind, const std::string& text, std::function<void(JobState&, JobResult&)> work);
    void StartBuild(JobKind kind, const std::string& outPath, bool allowSkips);
    void ShowJobProgress();
    void FinishJob(std::unique_ptr<JobResult> result);
    void CancelJob();
    // Cancels a running job and waits for it, its result dropped (a new project, the window closing).
    void AbandonJob();
    void BuildDone(JobResult& result);
    void TestBuilt(JobResult& result);
    void FilesArrived(JobResult& result);

    StudioTools tools_;
    std::optional<Project> project_;
    size_t observer_ = 0;
    std::vector<ListEntry> pictures_, music_;
    std::map<std::string, PictureFacts> facts_;  // by media path, from the thumbnail worker
    ThumbnailImages images_;                     // the thumbnails, with their badges
    std::vector<ProjectProblem> problems_;
    std::string checkError_;
    uint64_t checkGeneration_ = 0;
    std::thread checkThread_;
    std::unique_ptr<ThumbnailMaker> thumbnails_;
    std::string lastPackage_;
    // What a build does with large photos and HEIF/AVIF pictures; none: stores them as they are.
    std::optional<PictureFit> buildFit_ = PictureFit{};
    std::string jobText_;
    bool filling_ = false;  // controls are being filled from the project: their notifications are not the author's
    bool dragging_ = false;
    unsigned panelTouched_ = 0;  // which of the picture panel's fields the author changed since it was filled
    bool trackOpen_ = false;

    UINT dpi_ = 96;
    HFONT font_ = nullptr;
    bool picturesAsGrid_ = false;  // the Pictures list as a grid of large thumbnails
    HACCEL accelerators_ = nullptr;
    HMENU menu_ = nullptr;
    int thumbSide_ = 48;
    Tab tab_ = Tab::Pictures;
    HWND tabs_ = nullptr, status_ = nullptr, problemsList_ = nullptr;
    HWND picturesPage_ = nullptr, musicPage_ = nullptr, showPage_ = nullptr, transitionsPage_ = nullptr;
    HWND pictureList_ = nullptr, musicList_ = nullptr, showList_ = nullptr, styleList_ = nullptr;  // styleList_: the grid's
    StyleGrid styleGrid_;
    std::vector<HWND> pictureButtons_, musicButtons_, transitionButtons_;
    HWND panel_ = nullptr, panelTitle_ = nullptr, captionCheck_ = nullptr, captionEdit_ = nullptr;
    HWND intervalCheck_ = nullptr, intervalEdit_ = nullptr, stylesCheck_ = nullptr, stylesEdit_ = nullptr;
    HWND applyButton_ = nullptr;
    std::thread jobThread_;
    std::shared_ptr<JobState> job_;
    HWND jobProgress_ = nullptr, jobCancel_ = nullptr;
    PreviewPane preview_;
    RecentProjects recent_;
    StartView start_;
    HWND startPage_ = nullptr;
    HMENU recentMenu_ = nullptr;
    TaskbarProgress taskbar_;
    HWND playButton_ = nullptr, pauseButton_ = nullptr, nextButton_ = nullptr;
    HWND showMeaning_ = nullptr, showValue_ = nullptr, showCheck_ = nullptr, showSet_ = nullptr;
};

}  // namespace velmor::studio::win32
