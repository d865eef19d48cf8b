# The file-backed registry, the registry key class and its helpers, Windows-version answers.
target_sources(twinscout-core PRIVATE
  platform/PellRegistry.cpp
  platform/RegFun.cpp
  platform/RegistryApi.cpp
  platform/RegistryStore.cpp
  platform/WindowsVersions.cpp
)
