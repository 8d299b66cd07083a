<table class="dvtable">
<tr>
<th class="title" colspan="3">Trade </th>
</tr>
<tr>
<th class="headfirst" colspan="1" rowspan="1">&nbsp;</th>
<th class="headfirst" colspan="1">2001</th>
<th class="headfirst" colspan="1">2002</th>
</tr>
<tr>
<td class="stub1" >Exports</td>
<td nowrap>1</td><td nowrap>2</td>
</tr>
<tr>
<td class="stub1" >Imports</td>
<td nowrap>3</td><td nowrap>4</td>
</tr>
<tr>
<td class="footnote" colspan="3">Footnotetext<br>LAST-UPDATED<br>Exports<br>2005-01-01  09:00<br>Imports<br><br>SOURCE:<BR>
Customs<br><br>CONTACT:<br><br>Imports<BR>
Bo Ek<br><br>UNIT:<br>Exports<br>million<br>Imports<br>thousand<br><br>STOCKFA:<br>Exports<br>Flow<br><br>REFPERIOD:<br>Exports<BR>
Year<br><br>Imports<br>Seasadj<br><br>MATRIX:<br>CV01
</td>
</tr>
</table>
