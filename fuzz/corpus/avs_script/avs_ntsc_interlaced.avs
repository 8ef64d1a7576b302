LoadPlugin("C:\AviSynth\plugins\mpeg2dec3dg.dll")
Mpeg2Source("@INDEX@")

AddAudio()
ConvertToYUY2(interlaced=true)
#Completed - DO NOT ALTER THIS LINE!!!!!!
