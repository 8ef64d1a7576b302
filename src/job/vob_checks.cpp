/*
 * Keeps the title loop from authoring a title set that has more VOB IDs than Scenarist can take,
 * and holds the job for a pause when asked. CheckVOB lets the title set through when Muxman is in
 * use or the count is within kScenaristVobLimit. Otherwise it offers Muxman, and failing that
 * calls ReportTooManyVobs to mark the title set skipped. Both read DiscVTS item
 * CurrentTitleSetIndex, so that index must name the title set being processed.
 */
#include "job/vob_checks.h"

#include "core/job_state.h"
#include "core/language_messages.h"
#include "core/log.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "job/install_files.h"
#include "job/job_outcome.h"
#include "job/pipeline_state.h"
#include "model/model.h"
#include "platform/main_view.h"
#include "platform/tracer.h"

namespace velundra {

bool CheckVOB(std::int16_t position) {
    return OnErrorEnd(Proc{"ExecuteProgram", "CheckVOB"}, [&] {
        Settings_Properties& options = Options();
        // With the job already on Muxman the Scenarist limit does not apply, and nothing is
        // checked or marked.
        if (options.Muxman == 1) {
            return false;
        }
        const std::string question = MessageText(msg::kTooManyVobs);
        // A count equal to the limit passes: 600 VOB IDs go on, while 601 are over.
        if (DiscVTS().Item(CurrentTitleSetIndex).Vob_Id().Count() <= kScenaristVobLimit) {
            return false;
        }
        // Without Muxman.exe no question is asked and the title set is skipped at once; a No
        // answer skips it too.
        if (InstallFileExists("Muxman.exe")) {
            const platform::MessageAnswer answer = platform::View().ShowMessage(
                {question, "Vob Count Error", platform::MessageButtons::YesNo,
                 platform::MessageIcon::Critical});
            if (answer == platform::MessageAnswer::Yes) {
                // The switch stays in the options, so later title sets return false at the first
                // check.
                options.Muxman = 1;
                return false;
            }
        }
        ReportTooManyVobs(position);
        return true;
    });
}

void ReportTooManyVobs(std::int16_t position) {
    OnErrorEnd(Proc{"ExecuteProgram", "ReportTooManyVobs"}, [&] {
        LogWindow("THERE ARE MORE VOBID'S THAN SCENARIST CAN HANDLE - SKIPPING VTS", false);
        VTS_Properties& titleSet = DiscVTS().Item(CurrentTitleSetIndex);
        Vob_Id& vobs = titleSet.Vob_Id();
        for (std::int64_t v = vobs.Count(); v >= 1; --v) {
            vobs.Item(v).Dummy = true;
        }
        // A negative position, or one past the list's end, leaves SelectedMenuList as it is.
        if (position >= 0 && static_cast<std::size_t>(position) < SelectedMenuList.size()) {
            SelectedMenuList[static_cast<std::size_t>(position)].clear();
        }
        WLOG("TOO MANY VOBS");
        titleSet.Abort = true;
        // The disc goes on without this title set's menus: a job that ends "complete" must
        // still say so.
        const std::string where = CurrentTitleSetIndex == 1
                                      ? std::string("The video manager")
                                      : "Title set " + std::to_string(CurrentTitleSetIndex - 1);
        // Index 1 is the video manager, and index t names title set t - 1, so index 3 gives "Title
        // set 2".
        NoteJobLoss(where + " was skipped: its menus hold " + std::to_string(vobs.Count()) +
                    " VOB IDs, more than Scenarist can author (" +
                    std::to_string(kScenaristVobLimit) + ")");
    });
}

void EnablePause() {
    OnErrorEnd(Proc{"ExecuteProgram", "EnablePause"}, [] {
        const std::string text =
            MessageText(msg::kPausedForScripts) + "\r\n" + MessageText(msg::kPressOkToResume);
        const bool minimise = !Run().WindowState;
        // The message is shown only when the automation's pause is set or Default_Pause is exactly
        // 1.
        if (!Run().Pause && Options().Default_Pause != 1) {
            return;
        }
        platform::MainView& view = platform::View();
        if (minimise) {
            view.ShowMainWindow(platform::WindowShow::Minimised);
        }
        platform::MessageRequest pause{text, "Velundra is Paused", platform::MessageButtons::Ok,
                                       platform::MessageIcon::Information};
        // The automation's own /PAUS asks for this wait; the option alone does not.
        pause.waitsInAutomation = Run().Pause;
        view.ShowMessage(pause);
        MainLog.output("Velundra is paused", 9);
        if (minimise) {
            view.ShowMainWindow(platform::WindowShow::Normal);
        }
    });
}

}  // namespace velundra
