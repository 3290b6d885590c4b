#pragma once
// The build's version: its number and the commit it was built from ("0.1.0+1a2b3c4d5e").

namespace rollway {

const char* buildVersion();

}  // namespace rollway
