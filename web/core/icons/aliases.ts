// Icons the pages were drawn with that the free icon font lacks, each with the
// nearest free glyph. `solid` draws it from the solid face whatever style the
// page names: for logos the free brands font lacks, and for an icon whose
// nearest glyph is another one's that it must look apart from (a lit bulb
// beside the unlit one).
export const iconAliases: Record<string, { to: string, solid?: boolean }> = {
  'arrow-down-to-arc': { to: 'arrow-down' },
  'badge-check': { to: 'circle-check' },
  'bell-cog': { to: 'bell' },
  'bell-on': { to: 'bell' },
  'bell-plus': { to: 'bell' },
  'books': { to: 'book' },
  'bullseye-pointer': { to: 'bullseye' },
  'calendar-clock': { to: 'calendar-days' },
  'calendar-star': { to: 'calendar-check' },
  'chart-line-up': { to: 'chart-line' },
  'comment-pen': { to: 'comment-dots' },
  'down-from-line': { to: 'download' },
  'epic-games': { to: 'gamepad', solid: true },
  'filters': { to: 'filter' },
  'gamepad-modern': { to: 'gamepad' },
  'gog': { to: 'gamepad', solid: true },
  'grid-2': { to: 'table-cells-large' },
  'hand-holding-magic': { to: 'hand-holding-heart' },
  'house-heart': { to: 'house' },
  'joystick': { to: 'gamepad' },
  'left-long-to-line': { to: 'left-long' },
  'lightbulb-on': { to: 'lightbulb', solid: true },
  'list-timeline': { to: 'timeline' },
  'loader': { to: 'spinner' },
  'nintendo-switch': { to: 'gamepad', solid: true },
  'right-long-to-line': { to: 'right-long' },
  'shield-check': { to: 'shield-halved' },
  'signal-stream': { to: 'tower-broadcast' },
  'sparkles': { to: 'wand-magic-sparkles' },
  'spinner-third': { to: 'circle-notch' },
  'square-info': { to: 'circle-info' },
  'square-list': { to: 'list' },
  'star-shooting': { to: 'star' },
  'treasure-chest': { to: 'box-open' },
  'trophy-star': { to: 'trophy' },
  'waveform-lines': { to: 'wave-square' },
}

// Styles of the larger icon set, drawn here with the free faces.
export const lineStyles = ['fa-light', 'fa-thin', 'fal', 'fat']
export const filledStyles = ['fa-duotone', 'fa-sharp-duotone', 'fad']
export const familyOnlyStyles = ['fa-sharp']
