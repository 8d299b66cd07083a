[Descr]
Type=V
[Domain]
1=sex
