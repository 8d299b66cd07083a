<table class="dvtable">
<tr>
<th class="title" colspan="3">Zeros </th>
</tr>
<tr>
<th class="headfirst" colspan="1" rowspan="1">&nbsp;</th>
<th class="headfirst" colspan="1">2001</th>
<th class="headfirst" colspan="1">2002</th>
</tr>
<tr>
<td class="stub1" rowspan="1" >North</td>
<td>&nbsp;</td><td>&nbsp;</td>
</tr>
<tr>
<td class="stub2" >old</td>
<td nowrap>..</td><td nowrap>0.0</td>
</tr>
<tr>
<td class="stub1" rowspan="1" >South</td>
<td>&nbsp;</td><td>&nbsp;</td>
</tr>
<tr>
<td class="stub2" >young</td>
<td nowrap>-</td><td nowrap>0.0</td>
</tr>
<tr>
<td class="stub2" >old</td>
<td nowrap>1.5</td><td nowrap>0.0</td>
</tr>
</table>
