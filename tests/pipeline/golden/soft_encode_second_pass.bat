Call "@INST@\RegEdit.bat"
"@INST@\Soft Encode\Sftencdd.exe" -A -P "@INST@\SoftEncodeTest.ini" -o "@INST@\SoftEncodeTest1.AC3" -L "@INST@\SoftEncodeTest.wav" -R "@INST@\SoftEncodeTest.wav" -N
Call "@INST@\RegEdit.bat"
"@INST@\Soft Encode\Sftencdd.exe" -A -P "@INST@\SoftEncodeTest.ini" -o "@INST@\SoftEncodeTest2.AC3" -L "@INST@\SoftEncodeTest.wav" -R "@INST@\SoftEncodeTest.wav" -N
Call "@INST@\RegEdit.bat"
"@INST@\Soft Encode\Sftencdd.exe" -A -P "@INST@\SoftEncodeTest.ini" -o "@INST@\SoftEncodeTest3.AC3" -L "@INST@\SoftEncodeTest.wav" -R "@INST@\SoftEncodeTest.wav" -N
