/*
 * Ties each settings command id to the class that carries it out; a new command of this group
 * needs its include and its own line in RegisterSettingsCommands.
 */
#include "settings/SettingsCommands.h"

#include "settings/clsCmdBaseDataSet.h"
#include "settings/clsCmdEnvSet.h"
#include "settings/clsCmdFileAutoSave.h"
#include "settings/clsCmdRefOption.h"

#include "framework/mdlCmdManager.h"

void RegisterSettingsCommands() {
    mdlCmdManager::AddCommandClass<clsCmdBaseDataSet>(CommandId::BaseDataSet);
    mdlCmdManager::AddCommandClass<clsCmdEnvSet>(CommandId::EnvSet);
    mdlCmdManager::AddCommandClass<clsCmdFileAutoSave>(CommandId::FileAutoSave);
    mdlCmdManager::AddCommandClass<clsCmdRefOption>(CommandId::RefOption);
}
