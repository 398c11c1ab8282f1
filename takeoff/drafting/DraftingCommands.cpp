/*
 * Ties the drafting command classes to their CommandId values in the table kept by mdlCmdManager.
 * RegisterDraftingCommands is one straight run of calls, without conditions or a result, and holds
 * no state of its own. Each call names the class as the template argument and the id as the value,
 * so the headers included here must supply every class it lists. A new command of this group needs
 * both its header above and its line below.
 */
#include "drafting/DraftingCommands.h"

#include "drafting/BlEditCommand.h"
#include "drafting/clsCmdBlCircle.h"
#include "drafting/clsCmdBlDelete.h"
#include "drafting/clsCmdBlExtend.h"
#include "drafting/clsCmdBlMake2pLine.h"
#include "drafting/clsCmdBlMakeDistArc.h"
#include "drafting/clsCmdBlMakeNew.h"
#include "drafting/clsCmdBlMakeParaLine.h"
#include "drafting/clsCmdBlMakePiller.h"
#include "drafting/clsCmdBlMakeRadiArc.h"
#include "drafting/clsCmdBlMovePiller.h"
#include "drafting/clsCmdBlOffset.h"
#include "drafting/clsCmdBlPast.h"
#include "drafting/clsCmdBlRect.h"
#include "drafting/clsCmdBlTrim.h"
#include "drafting/clsCmdExpNotes.h"
#include "drafting/clsCmdFormulaHide.h"
#include "drafting/clsCmdFormulaShow.h"
#include "drafting/clsCmdHatchEdit.h"
#include "drafting/clsCmdStringChg.h"
#include "drafting/clsCmdStringDel.h"
#include "drafting/clsCmdStringEdit.h"
#include "drafting/clsCmdStringPut.h"

#include "framework/mdlCmdManager.h"

void RegisterDraftingCommands() {
    // In every line the id is the class name without "clsCmd", such as clsCmdBlMakeNew with
    // BlMakeNew. Keeping to that makes a crossed pair visible, which would otherwise start the
    // wrong command.
    mdlCmdManager::AddCommandClass<clsCmdBlMakeNew>(CommandId::BlMakeNew);
    mdlCmdManager::AddCommandClass<clsCmdBlMake2pLine>(CommandId::BlMake2pLine);
    mdlCmdManager::AddCommandClass<clsCmdBlMakeParaLine>(CommandId::BlMakeParaLine);
    mdlCmdManager::AddCommandClass<clsCmdBlMakeRadiArc>(CommandId::BlMakeRadiArc);
    mdlCmdManager::AddCommandClass<clsCmdBlMakeDistArc>(CommandId::BlMakeDistArc);
    mdlCmdManager::AddCommandClass<clsCmdBlMakePiller>(CommandId::BlMakePiller);
    mdlCmdManager::AddCommandClass<clsCmdBlDelete>(CommandId::BlDelete);

    // Comments, notes, legends, hatching and formula texts.
    mdlCmdManager::AddCommandClass<clsCmdStringChg>(CommandId::StringChg);
    mdlCmdManager::AddCommandClass<clsCmdExpNotes>(CommandId::ExpNotes);
    mdlCmdManager::AddCommandClass<clsCmdStringPut>(CommandId::StringPut);
    mdlCmdManager::AddCommandClass<clsCmdStringEdit>(CommandId::StringEdit);
    mdlCmdManager::AddCommandClass<clsCmdStringDel>(CommandId::StringDel);
    mdlCmdManager::AddCommandClass<clsCmdFormulaHide>(CommandId::FormulaHide);
    mdlCmdManager::AddCommandClass<clsCmdFormulaShow>(CommandId::FormulaShow);
    mdlCmdManager::AddCommandClass<clsCmdHatchEdit>(CommandId::HatchEdit);

    // The auxiliary-line edits of the tool box and the move of column shapes.
    mdlCmdManager::AddCommandClass<clsCmdBlMove>(CommandId::BlMove);
    // clsCmdBlMove, clsCmdBlRotate, clsCmdBlCopy and clsCmdBlArrayCopy have no include under their
    // own names. They arrive through one of the other headers, so dropping an include that looks
    // unused can break these four lines.
    mdlCmdManager::AddCommandClass<clsCmdBlRotate>(CommandId::BlRotate);
    mdlCmdManager::AddCommandClass<clsCmdBlCopy>(CommandId::BlCopy);
    mdlCmdManager::AddCommandClass<clsCmdBlArrayCopy>(CommandId::BlArrayCopy);
    mdlCmdManager::AddCommandClass<clsCmdBlRect>(CommandId::BlRect);
    mdlCmdManager::AddCommandClass<clsCmdBlCircle>(CommandId::BlCircle);
    mdlCmdManager::AddCommandClass<clsCmdBlExtend>(CommandId::BlExtend);
    mdlCmdManager::AddCommandClass<clsCmdBlTrim>(CommandId::BlTrim);
    mdlCmdManager::AddCommandClass<clsCmdBlOffset>(CommandId::BlOffset);
    mdlCmdManager::AddCommandClass<clsCmdBlPast>(CommandId::BlPast);
    mdlCmdManager::AddCommandClass<clsCmdBlMovePiller>(CommandId::BlMovePiller);
}
