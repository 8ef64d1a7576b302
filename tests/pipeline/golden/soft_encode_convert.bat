"@INST@\AC3\BeSweet.exe" -core( -input "@INST@\SoftEncodeTest.mpa" -output "@INST@\SoftEncodeTest.wav" -2ch ) -ota( -fs 48000 )
