// What the program's messages mean and what to do, as the README and
// docs/messages.md say, and
// the program's own closing messages found in its console text.

const ADVICE = [
  [/^can't create ouput file/m, 'rcon.txt could not be created. In the page this should not happen: please report it.'],
  [/^can't read rset/m, 'There is no catalogue to read. Paste, open or make one above.'],
  [/^too much elements\/cells/m, 'With paralleling the catalogue has 991 or more values: more pairs than the 490,700 elements a table holds. Choose no paralleling, or split the catalogue into parts of at most 989 values.'],
  [/^too much elemnts\/cells/m, 'With paralleling, 990 values: the values and their pairs together come to more than 490,700. 989 values is the most that can be paired.'],
  [/is not a valid integer value/, 'A resistor line that is not a whole number of ohms: units or multipliers (4k7, 47k, 4700R), a decimal point, a trailing blank, a tab, a lower-case p or t, or a number beyond the 64-bit range. Write plain ohms (4700), or hexadecimal with $ or 0x. Check names the line.'],
  [/is not a valid floating point value/, 'A P or T line whose number is not valid (it is quoted with its letter replaced by 0). Write the letter directly followed by the number (P250, T1): no unit, sign or blank after the letter. In the page the decimal separator is the point.'],
  [/Invalid numeric input/, 'An answer is not a number. Accepted: an optional sign, digits with an optional ".", and an optional exponent (1.5e3). The point is always ".", so 12,5 is an error, and text glued to the number (12V, 5e, 0x10) is too.'],
  [/Out of memory/, 'The memory for the element tables could not be had. Each table takes about 16 MB, and paralleling needs a second one and the names of all pairs. Close other tabs, or choose no paralleling.'],
  [/Floating point division by zero/, 'A catalogue value of 0, or two values that add up to zero. Remove zero values from the catalogue.'],
  [/Invalid floating point operation/, '0 divided by 0, typically a 0 in the catalogue combined with itself. Remove zero values.'],
  [/Floating point overflow/, 'A value beyond the range of the program\'s numbers (about 3.4 × 10^38): in a T line, or in the search from extreme inputs. Use realistic values.'],
  [/Disk full|I\/O error|File access denied|File not found|Too many open files|Invalid filename/, 'Reading or writing a file failed inside the page. This should not happen: please report it with the message.'],
];

// The program's own closing messages, found in the console text.
export function programMessage(consoleText) {
  const fatal = /Exception \S+ in module \S+ at [0-9A-F]{8}\.\n[^\r\n]*/.exec(consoleText);
  if (fatal) return fatal[0];
  const own = /(can't create ouput file|can't read rset|too much elements\/cells|too much elemnts\/cells)/.exec(consoleText);
  return own ? own[0] : null;
}

export function adviceFor(message) {
  for (const [pattern, advice] of ADVICE) if (pattern.test(message)) return advice;
  return 'See the README\'s list of error messages.';
}

// The tools' messages in the page's own words: what a command line names
// (its options, the tool's name, "Try --help") becomes the field or button
// of the page that does the same, a catalogue's line is "Line N".
const FIELD_NAMES = {
  catalogue: [['--series', 'Series'], ['--from', 'From'], ['--to', 'To'], ['--power', 'Power'],
    ['--tolerance', 'Tolerance']],
  design: [['--vin', 'Input voltage'], ['--vout', 'Output voltage'], ['--deviation', 'Accuracy'],
    ['--load', 'Load'], ['--ri-max', 'Ri max'], ['--ri-min', 'Ri min'], ['--ri', 'Ri wanted'],
    ['--max-spread', 'Spread at most'], ['--max-current', 'Current at most'], ['--top', 'Show'],
    ['--parallel', 'Paralleling'], ['--series', 'Series pairs too'], ['--power', 'the P line'],
    ['--tolerance', 'the T line'], ['--by', 'Ranking']],
  feedback: [['--vref-tolerance', 'Reference tolerance'], ['--vref', 'Reference voltage'],
    ['--reference', 'Reference across'], ['--pin-current', 'Pin current'], ['--vout', 'Output voltage'],
    ['--deviation', 'Accuracy'], ['--worst-within', 'Worst case within'],
    ['--min-current-ratio', 'Divider current at least'], ['--power', 'the P line'], ['--tolerance', 'the T line'],
    ['--by', 'Ranking'], ['--top', 'Show']],
  range: [['--vin', 'Lowest input and Highest input'], ['--full-scale', 'ADC full scale'],
    ['--deviation', 'Below full scale at most'], ['--load', 'ADC input resistance'], ['--ri-max', 'Ri max'],
    ['--max-current', 'Current at most'], ['--power', 'the P line'], ['--tolerance', 'the T line'],
    ['--by', 'Ranking'], ['--top', 'Show']],
  thresholds: [['--trip1', 'Pin 1 trips at'], ['--trip2', 'Pin 2 trips at'], ['--pin1', 'Pin 1 threshold'],
    ['--pin2', 'Pin 2 threshold'], ['--deviation', 'Accuracy'], ['--pin-tolerance', 'Threshold tolerance'],
    ['--worst-within', 'Worst case within'], ['--max-current', 'Current at most'], ['--power', 'the P line'],
    ['--tolerance', 'the T line'], ['--by', 'Ranking'], ['--top', 'Show']],
};

export function pageWords(text, tool = 'catalogue') {
  let words = String(text)
    .split('\n').filter((line) => !/^Try 'merantok-\S+(?: (?:feedback|range|thresholds))? --help'\.$/.test(line)).join('\n')
    .replace(/^merantok-(catalogue|design|report)(?: (?:feedback|range|thresholds))?: /gm, '')
    .replace(/start at --from (\d+) or --decades \d+/g, 'start From at $1 Ω')
    .replace(/^(?:[^\n:]*\/)?rset\.in:(\d+): /gm, 'Line $1: ')
    .replace(/merantok-catalogue --check/g, 'Check')
    .replace(/merantok-catalogue --fix/g, 'Fix')
    .replace(/\bmerantok\b(?!-)/g, 'the program');
  for (const [option, name] of FIELD_NAMES[tool]) {
    words = words.replace(new RegExp(option + '(?![\\w-])', 'g'), name);
  }
  return words.trim();
}
