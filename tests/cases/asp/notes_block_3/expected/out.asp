<table class="dvtable">
<tr>
<th class="title" colspan="3">Notes block </th>
</tr>
<tr>
<th class="headfirst" colspan="1" rowspan="1">&nbsp;</th>
<th class="headfirst" colspan="1">2001</th>
<th class="headfirst" colspan="1">2002</th>
</tr>
<tr>
<td class="stub1" >North</td>
<td nowrap>1</td><td nowrap>2</td>
</tr>
<tr>
<td class="stub1" >South</td>
<td nowrap>3</td><td nowrap>4</td>
</tr>
<tr>
<td class="footnote" colspan="3">Footnotetext<br>region<BR>
Regions <i>as of</i> 2020.<br><br>LAST-UPDATED<br>2024-01-15<br><br>SOURCE:<BR>
Statistics office<br><br>CONTACT:<BR>
Ann Berg<br><br>COPYRIGHT<br><br>UNIT:<br>number<br><br>STOCKFA:<br>Stock<br><br>REFPERIOD:<BR>
31 December<br><br>BASEPERIOD:<BR>
Year 2000<br><br>Cprices<br><br>Dayadj<br><br>Database:<BR>
Census<br><br>MATRIX:<br>NB03
</td>
</tr>
</table>
