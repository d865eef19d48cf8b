target_sources(twinscout-gui PRIVATE
  app/AppIcon.cpp
  app/FrmTSCMain.cpp
  app/FrmTSCMainRemoval.cpp
  app/FrmTSCMainFilter.cpp
  app/FrmTSCMainPreview.cpp
  app/FrmTSCMainRibbon.cpp
  app/FrmTSCMainSearch.cpp
  app/MainRibbon.cpp
  app/RibbonIcons.cpp
  app/StatusLabel.cpp
  app/ToolIcons.cpp
  config/FormTexts.cpp
  config/MessageDialog.cpp
  config/ShellActions.cpp
  removal/FrmBackup.cpp
  removal/FrmWaitting.cpp
)
