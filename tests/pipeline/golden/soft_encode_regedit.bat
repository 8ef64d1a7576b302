"@WIN@\regedit.exe" /S "@INST@\SoftEncode.reg"
