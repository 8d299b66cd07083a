[Descr]
Name=Regions 2003
Type=V
[Domain]
1=REGDOM
[Valuecode]
1=01
2=02
3=03
[Valuetext]
1=North
2=South
3=East
