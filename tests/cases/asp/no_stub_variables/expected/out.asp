<table class="dvtable">
<tr>
<th class="title" colspan="4">Heading only </th>
</tr>
<tr>
<th class="headfirst" colspan="1" rowspan="1">&nbsp;</th>
<th class="headfirst" colspan="1">2001</th>
<th class="headfirst" colspan="1">2002</th>
<th class="headfirst" colspan="1">2003</th>
</tr>
<tr><td></td><td nowrap>1</td><td nowrap>nil</td><td nowrap>..</td></tr>
</table>
