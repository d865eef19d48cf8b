# The online services: install report, update and news checks, and the fetch they share.
target_sources(twinscout-core PRIVATE
  online/FetchUrlText.cpp
  online/InstallReport.cpp
  online/JsonFields.cpp
  online/NewsCheck.cpp
  online/ServiceRequest.cpp
  online/SupportCenter.cpp
  online/SupportUpload.cpp
  online/UpdateCheck.cpp
  online/UpdateDecision.cpp
  online/UpdateSchedule.cpp
)
